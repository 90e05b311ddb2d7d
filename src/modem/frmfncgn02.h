#pragma once
// The remote generic frame tool: eight hand-typed request texts, each with
// its own send button, sent over the main window's own link; "Ler com" takes
// what has come back and lists it in decimal or hexadecimal.
//
// The request texts are kept between runs in "FramesTx03.dat" in the start
// directory: read at load (the design texts stay when it is missing or holds
// fewer than eight items), written whole when the tool closes.
#include "app/screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmFncGn02 : public Screen {
    Q_OBJECT
public:
    explicit frmFncGn02(ProgramState& st);

    static const QString kArquivo;   // "FramesTx03.dat"

    // Request texts 1..8 and their send buttons.
    QLineEdit* txtFrTxD = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text8 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command2 = nullptr;   // "Ler com"
    std::array<QRadioButton*, 2> Option1{};   // Decimal, Hexadecimal
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;          // reply byte count
    QPlainTextEdit* Text1 = nullptr;   // the reply as a list
    QPushButton* cmdFch = nullptr;

    // The boxes in file order: Text4, Text5, Text6, txtFrTxD, Text7, Text2, Text3, Text8.
    std::array<QLineEdit*, 8> caixasArquivo() const;

    // Sends the text of a box over the main link. A text with a field that is
    // no byte (outside 0..255) sends nothing and says which field it is.
    void enviar(QLineEdit* caixa);
    // "Ler com": the main link's immediate receiver, then the listing.
    void Command2_Click();
    // Fills Label4 and Text1 from gNrRx and the bytes copied.
    void Decodificar();

    // One byte as listed: decimal with a leading blank, or "0" and upper-case
    // hexadecimal digits ("01", "0A", "064", "0FF").
    static QString textoByte(std::uint8_t b, bool hexadecimal);
    // The listing of bytes, each followed by ", ".
    static QString listagem(const QByteArray& bytes, bool hexadecimal);

    // The frame file: eight texts in file order, or nullopt when it is missing
    // or holds fewer than eight items.
    static std::optional<std::array<QString, 8>> lerArquivo(const QString& caminho);
    static bool gravarArquivo(const QString& caminho, const std::array<QString, 8>& textos, QString* erro = nullptr);

protected:
    void carregar() override;
    void descarregar() override;

private:
    QString caminhoArquivo() const;

    QByteArray copia_;   // the reply bytes taken for display
};
