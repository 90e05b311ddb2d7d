#pragma once
// The serial port dialog: link type (RS232 or an RS485 network), the PC's
// port COM1..COM5 and, for RS485, baud rate, byte format and the instrument's
// address. Every choice goes into the program state at once; OK checks the
// choices, completes the port settings text gParCom, sets the port-configured
// flag gPrtCnf and proves the port by opening and closing it once.
// Modeless; the main window stays enabled.
#include "app/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmPtc : public Screen {
    Q_OBJECT
public:
    explicit frmPtc(ProgramState& st);

    // Baud rates of optBdRT(0..6), in option order.
    static constexpr std::array<int, 7> kBaudRates{19200, 9600, 4800, 2400, 1200, 600, 38400};
    // Byte formats of optByt(0..3).
    static const std::array<const char*, 4> kByteFormats;

    QGroupBox* fraCmn = nullptr;                 // link frame
    std::array<QRadioButton*, 2> optCmn{};       // 232, 485
    QGroupBox* fraCom = nullptr;                 // port frame
    std::array<QRadioButton*, 5> optCom{};       // COM1..COM5
    QGroupBox* frmBdRt = nullptr;                // baud rates (RS485 only)
    std::array<QRadioButton*, 7> optBdRT{};
    QGroupBox* fraByt = nullptr;                 // byte formats (RS485 only)
    std::array<QRadioButton*, 4> optByt{};
    QLabel* lblEndI = nullptr;                   // address (RS485 only)
    QLineEdit* txtEndI = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdFch = nullptr;

    // Probes port number `porta` ("9600,n,8,2", opened and closed again):
    // 0 when it opened, 1 when it failed. Shows nothing.
    int VrfCom(int porta);

protected:
    void carregar() override;

private:
    void optCmnClick(int i);
    void optComClick(int i);
    void optBdRTClick(int i);
    void optBytClick(int i);
    void cmdOkClick();
    void recusar(const QString& texto);
    void mostrarGruposRs485(bool on);
    // The baud rate's digits, ",", the byte format.
    QString parCom();

    // Texts copied from the translation table at load.
    QString txtPortaInvalida_;   // Msg122
    QString txtPortaAberta_;     // Msg123
    QString txtTituloErro_;      // Msg082
};
