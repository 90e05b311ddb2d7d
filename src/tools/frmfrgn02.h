#pragma once
// The DNP3 windows. The tools window composes the analog read and the link
// status request from its address, object and range boxes into the frame box
// (with the DNP3 CRCs), sends the frame box as it is, and lists what the
// receive buffer holds; its automatic mode sends and reads by turns. The
// test window is the same with the read request composed at load, the
// automatic mode on and a verdict line in place of the value line. Both keep
// their address and range boxes in "FramesDNP3.dat".
#include "app/screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <array>

class ClockTimer;

class frmFrGn02 : public Screen {
    Q_OBJECT
public:
    explicit frmFrGn02(ProgramState& st);

    static const QString kArquivo;   // "FramesDNP3.dat", shared by both windows

    QLabel* Label10 = nullptr;       // the test window only
    QLineEdit* Text4 = nullptr;      // slave address "01,00,"
    QLineEdit* Text2 = nullptr;      // master address "10,00,"
    QLineEdit* Text9 = nullptr;      // object, variation, qualifier "30,1,1,"
    QLineEdit* Text6 = nullptr;      // range start "01,00,"
    QLineEdit* Text7 = nullptr;      // range stop "01,00"
    QPushButton* Command5 = nullptr; // "Reset Link"
    QPushButton* Command1 = nullptr; // "Leitura Analógico"
    QPushButton* Command3 = nullptr; // "Enviar Frame"
    QPushButton* Command2 = nullptr; // "Ler com"
    QPushButton* cmdFch = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text5 = nullptr;      // polling time in ms
    QCheckBox* Check1 = nullptr;     // "Automático"
    QLineEdit* Text8 = nullptr;      // automatic sends
    QCheckBox* Check2 = nullptr;     // "Apagar automático"
    QPushButton* Command4 = nullptr; // "&Limpar"
    QLineEdit* Text3 = nullptr;      // the frame box
    std::array<QRadioButton*, 2> Option1{};   // "Decimal", "Hexadecimal"
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;        // byte count of the last read
    QPlainTextEdit* Text1 = nullptr; // the reply box
    QLabel* Label7 = nullptr;        // value line (verdict line in the test window)
    ClockTimer* tmrTimer3 = nullptr;

    QList<QLineEdit*> caixasArquivo() const { return {Text4, Text2, Text6, Text7}; }

    void Command1_Click();   // "Leitura Analógico"
    void Command5_Click();   // "Reset Link"
    void Command3_Click();   // "Enviar Frame"
    void Command2_Click();   // "Ler com"
    void tmrTimer3_Timer();
    int envios() const { return envios_; }

protected:
    // The test window's form.
    frmFrGn02(ProgramState& st, const QString& nome, bool teste);
    void carregar() override;
    void descarregar() override;

private:
    void montar();
    void compor(const QString& texto);
    void mostrarResposta(const QByteArray& r);
    void veredito(const QString& texto, bool falha);

    bool teste_ = false;
    int fase_ = 0;
    int envios_ = 0;
};

class frmFrGn03 : public frmFrGn02 {
    Q_OBJECT
public:
    explicit frmFrGn03(ProgramState& st);
};
