#pragma once
// The generic frame sender: eight typed frames, seven sent with their CRC-16
// and one as typed; "Ler com" lists whatever has come back, in decimal or
// hexadecimal. The frames are kept in "FramesTx02.dat" in the start directory.
#include "app/screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QPlainTextEdit>
#include <array>

class frmFrGn01 : public Screen {
    Q_OBJECT
public:
    explicit frmFrGn01(ProgramState& st);

    static const QString kArquivo;   // "FramesTx02.dat"

    QLineEdit* Text4 = nullptr;      // rows 1 to 8, top to bottom
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* txtFrTxD = nullptr;
    QLineEdit* Text7 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text8 = nullptr;      // sent without CRC
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    std::array<QRadioButton*, 2> Option1{};   // "Decimal", "Hexadecimal"
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;        // byte count of the last read
    QPlainTextEdit* Text1 = nullptr; // the reply listing
    QPushButton* Command2 = nullptr; // "Ler com"
    QPushButton* cmdFch = nullptr;

    // The rows in file order.
    QList<QLineEdit*> linhas() const;

    // Sends row i (0..7).
    void enviarLinha(int i);
    // "Ler com".
    void Command2_Click();

protected:
    void carregar() override;
    void descarregar() override;
};
