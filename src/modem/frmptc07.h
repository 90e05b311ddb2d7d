#pragma once
// The modem settings dialog: the settings of the main window's own link — the
// PC's port (those of COM1 to COM20 that can be opened), baud rate, byte
// format, the instrument's address, the reply time-out, the connection kind
// (modem or direct line), the dial command, the telephone number and the
// initialisation string sent after a modem connection.
//
// Loading and choosing options change nothing of the program state: an
// accepted OK stores everything at once (link type 485, port-configured flag
// 1); a refused OK clears the port-configured flag and stores nothing else.
// The OK does not open the port; the main link uses the new values at its
// next "Conectar". Modeless; the main window stays enabled. The reply
// time-out is kept between 500 ms and one minute; a baud rate that no port
// can be asked for is refused like a missing one.
#include "app/screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmPtc07 : public Screen {
    Q_OBJECT
public:
    explicit frmPtc07(ProgramState& st);

    // Byte formats of optByt(0..3).
    static const std::array<const char*, 4> kByteFormats;
    // Baud rates offered in the list (38400 may be typed).
    static const std::array<int, 6> kBaudRates;
    static constexpr int kPortas = 20;

    QGroupBox* fraCnx = nullptr;                 // "Connection"
    std::array<QRadioButton*, 2> optModem{};     // Modem, Direct
    QLineEdit* txtTmrOut = nullptr;
    QLabel* lblEndI = nullptr;
    QLineEdit* txtEndI = nullptr;
    QGroupBox* fraInStr = nullptr;               // "Inicialization Sting"
    QCheckBox* chkInStr = nullptr;
    QLineEdit* Text1 = nullptr;                  // initialisation string
    QComboBox* cmbCom = nullptr;
    QComboBox* cmbBdRt = nullptr;
    QGroupBox* fraFone = nullptr;                // "Phone number"
    QLineEdit* txtCmd = nullptr;
    QLineEdit* txtFone = nullptr;
    QGroupBox* fraByt = nullptr;                 // "Byte"
    std::array<QRadioButton*, 4> optByt{};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdFch = nullptr;

    // Probes port number `porta` ("19200,n,8,1", opened and closed again):
    // 0 when it opened, 1 when it failed. Shows nothing. The port the main
    // link holds open counts as one that opens.
    int LocCom(int porta);

    void cmdOk_Click();

protected:
    void carregar() override;

private:
    void optModemClick(int i);
    void recusar(const QString& texto);

    QString tituloErro_;   // Msg082
};
