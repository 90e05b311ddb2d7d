#pragma once
// The configuration image file of the 1 KB instruments: a whole 1024-byte
// configuration memory as text, 128 lines of the eight bytes at 8k..8k+7, in
// 8-bit text with CR LF line ends.
//
// Each byte is written in a print zone of 14 columns: a blank (the sign
// position), the decimal number, then blanks up to the next zone; the eighth
// value of a line is followed by one blank and the line end. The files carry
// the extension .csv but are not separated by the list separator.
//
// The reader is tolerant of form and strict on content: blanks, commas, tabs
// and line ends all separate values, so files written by hand with single
// blanks or commas read the same; but the file must hold exactly 1024 whole
// numbers from 0 to 255. Anything else is refused with a message that names
// the file, the line and the value, and nothing of it is taken.
#include <QByteArray>
#include <QString>
#include <optional>

namespace EepromImageFile {

inline constexpr int kLinhas = 128;
inline constexpr int kPorLinha = 8;
inline constexpr int kValores = kLinhas * kPorLinha;

// Line k of an image, without its line end.
QString linha(const QByteArray& imagem, int k);
// The whole file as bytes.
QByteArray conteudo(const QByteArray& imagem);
// Writes the file whole (through a temporary file renamed into place); false
// with the reason in *erro when it could not be written.
bool gravar(const QString& caminho, const QByteArray& imagem, QString* erro = nullptr);

struct Leitura {
    std::optional<QByteArray> imagem;   // the 1024 bytes when the file is good
    QString erro;                       // else why not, naming file, line and value
};
// Reads the text of a file (the name only for the messages).
Leitura lerConteudo(const QByteArray& conteudo, const QString& nome);
Leitura ler(const QString& caminho);

} // namespace EepromImageFile
