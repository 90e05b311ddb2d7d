/*
 * Turns a 1024-byte configuration image into its text file and back. Writing runs image → linha
 * for each of the 128 lines → conteudo, which joins them through TextWriter → gravar, which hands
 * the bytes to writeFileAtomic. Reading runs ler, which reads the file with a size cap and turns a
 * missing or unreadable file into a message, → lerConteudo, which splits the text into tokens,
 * counts lines for its messages and returns either the whole image or an error, never both.
 */
#include "common/eepromimagefile.h"

#include "app/zonasimpressao.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <QStringList>

namespace EepromImageFile {

QString linha(const QByteArray& imagem, int k)
{
    QStringList campos;
    for (int i = 0; i < kPorLinha; ++i) {
        const int a = k * kPorLinha + i;
        // A position beyond the end of a short image is written as 0, so the file still has 128
        // lines of eight values; the std::uint8_t cast keeps bytes above 127 from reading as
        // negative.
        const int v = a < imagem.size() ? std::uint8_t(imagem[a]) : 0;
        campos << QStringLiteral(" %1 ").arg(v);
    }
    return LinhaZonas::linha(campos);
}

QByteArray conteudo(const QByteArray& imagem)
{
    TextWriter w;
    for (int k = 0; k < kLinhas; ++k)
        w.line(linha(imagem, k));
    return w.bytes();
}

bool gravar(const QString& caminho, const QByteArray& imagem, QString* erro)
{
    return writeFileAtomic(caminho, conteudo(imagem), erro);
}

Leitura lerConteudo(const QByteArray& bytes, const QString& nome)
{
    Leitura r;
    QByteArray img;
    img.reserve(kValores);
    int linhaAtual = 1;
    int ultimaLinha = 0;   // the line of the last value taken
    int i = 0;
    const int n = int(bytes.size());
    // Each separator is skipped singly, so runs such as ", " or several blanks give no empty
    // tokens, and "12,34" splits the same as "12 34".
    auto separador = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n) {
        const char c = bytes[i];
        if (separador(c)) {
            // CR LF, LF and a lone CR each end a line.
            if (c == '\n' || (c == '\r' && (i + 1 >= n || bytes[i + 1] != '\n')))
                ++linhaAtual;
            ++i;
            continue;
        }
        int j = i;
        while (j < n && !separador(bytes[j]))
            ++j;
        const QByteArray token = bytes.mid(i, j - i);
        bool numero = !token.isEmpty();
        for (char d : token)
            numero = numero && d >= '0' && d <= '9';
        // Only a token of digits with at most four characters is converted; a sign, a decimal
        // point, a letter or five digits such as "00012" give -1, which the range check then
        // refuses, while "0255" reads as 255.
        const int valor = numero && token.size() <= 4 ? token.toInt() : -1;
        // The token is decoded from CP1252 only for the message, so any 8-bit text shows as it was
        // typed.
        const QString texto = cp1252::decode(token);
        if (valor < 0 || valor > 255) {
            r.erro = QStringLiteral("Arquivo \"%1\", linha %2: valor \"%3\" inválido (0 a 255).")
                         .arg(nome).arg(linhaAtual).arg(texto);
            return r;
        }
        // This check comes after the range check, so a 1025th token that is itself bad is reported
        // as invalid rather than as one too many.
        if (img.size() == kValores) {
            r.erro = QStringLiteral("Arquivo \"%1\", linha %2: valor \"%3\" além dos %4 valores da imagem.")
                         .arg(nome).arg(linhaAtual).arg(texto).arg(kValores);
            return r;
        }
        img.append(char(std::uint8_t(valor)));
        ultimaLinha = linhaAtual;
        i = j;
    }
    // ultimaLinha stays 0 when the file holds no value at all.
    if (img.size() < kValores) {
        r.erro = QStringLiteral("Arquivo \"%1\" incompleto: %2 valores de %3 (o último na linha %4).")
                     .arg(nome).arg(img.size()).arg(kValores).arg(ultimaLinha);
        return r;
    }
    r.imagem = img;
    return r;
}

Leitura ler(const QString& caminho)
{
    FileError e = FileError::None;
    constexpr qint64 kMaxBytes = 1 << 20;   // 1024 values of a few characters each
    const auto bytes = readFileBytes(caminho, &e, kMaxBytes);
    const QString nome = QFileInfo(caminho).fileName();
    // When readFileBytes fails, the reason is in e; a file that is too large gives a Leitura with
    // neither image nor message.
    if (!bytes) {
        Leitura r;
        if (e == FileError::TooLarge)
            return r;   // the user has been told
        r.erro = e == FileError::NotFound ? QStringLiteral("Arquivo \"%1\" não encontrado.").arg(nome)
                                          : QStringLiteral("Arquivo \"%1\" não pode ser lido.").arg(nome);
        return r;
    }
    return lerConteudo(*bytes, nome);
}

} // namespace EepromImageFile
