#pragma once
// The data acquisition tool: four typed frames sent with their CRC-16, the
// receive buffer taken when the user asks, its CRC judged ("Certo" or
// "Errado") and its data bytes decoded into a numbered table. The frames are
// kept in "FramesTx.dat" in the start directory.
#include "app/screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QGroupBox>
#include <QPlainTextEdit>
#include <array>

class frmAqUI : public Screen {
    Q_OBJECT
public:
    explicit frmAqUI(ProgramState& st);

    static const QString kArquivo;   // "FramesTx.dat"
    static constexpr int kCamposTxFrame = 30;

    QLineEdit* Text4 = nullptr;      // frame 1, sent whole
    QLineEdit* Text5 = nullptr;      // frames 2 to 4, at most 30 fields sent
    QLineEdit* Text6 = nullptr;
    QLineEdit* txtFrTxD = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text2 = nullptr;      // header bytes
    QLabel* Label2 = nullptr;
    QLineEdit* Text3 = nullptr;      // bytes per value
    std::array<QRadioButton*, 2> Option1{};   // "Dec", "Hex"
    std::array<QRadioButton*, 2> Option2{};   // "1 Coluna", "2 Colunas"
    QPlainTextEdit* Text1 = nullptr;
    QGroupBox* Frame4 = nullptr;     // "CRC"
    QLabel* Label3 = nullptr;        // received CRC
    QLabel* Label5 = nullptr;        // computed CRC
    QLabel* Label7 = nullptr;        // "Certo" / "Errado"
    QPushButton* Command2 = nullptr; // "Ler com"
    QPushButton* Command6 = nullptr; // "Decodificar"
    QPushButton* cmdFch = nullptr;

    QList<QLineEdit*> linhas() const { return {Text4, Text5, Text6, txtFrTxD}; }
    // Sends frame i (0..3).
    void enviarLinha(int i);
    void Command2_Click();
    void Decodificar();
    // The bytes the last "Ler com" took (or the address reply at load).
    const QByteArray& ultimaResposta() const { return resposta_; }

protected:
    void carregar() override;
    void descarregar() override;

private:
    QByteArray resposta_;
};
