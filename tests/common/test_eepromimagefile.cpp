// The configuration image file: byte-exact lines, tolerant reading, strict
// count and range.
#include "roq300/roq300teste.h"

#include "common/eepromimagefile.h"

#include <QFile>

using namespace roq300teste;

namespace {
QByteArray imagemTeste()
{
    // The fill is (i × 37 + 11) mod 256, so byte 0 is 11.
    QByteArray img(1024, '\0');
    for (int i = 0; i < img.size(); ++i)
        img[i] = char(std::uint8_t((i * 37 + 11) & 0xFF));
    return img;
}
} // namespace

TEST(EepromImageFile, LineInPrintZones)
{
    QByteArray img(1024, '\0');
    img.replace(0, 8, bytes({6, 4, 0, 1, 255, 255, 255, 255}));
    // Each line holds 8 values. Every value has a leading space, the first seven are padded to
    // 14-character zones, and the last is followed by one space.
    const QString esperada = QStringLiteral(" 6            ") + QStringLiteral(" 4            ")
                             + QStringLiteral(" 0            ") + QStringLiteral(" 1            ")
                             + QStringLiteral(" 255          ") + QStringLiteral(" 255          ")
                             + QStringLiteral(" 255          ") + QStringLiteral(" 255 ");
    EXPECT_EQ(EepromImageFile::linha(img, 0), esperada);
    const QByteArray tudo = EepromImageFile::conteudo(img);
    EXPECT_TRUE(tudo.startsWith(esperada.toLatin1() + "\r\n"));
}

TEST(EepromImageFile, AllOnesGives128SameLines)
{
    const QByteArray c = EepromImageFile::conteudo(QByteArray(1024, char(0xFF)));
    const QByteArray linha = QByteArray(" 255          ").repeated(7) + " 255 \r\n";
    // 1024 bytes at 8 per line give 128 identical lines, each ending in CRLF.
    EXPECT_EQ(c, linha.repeated(128));
}

TEST(EepromImageFile, SavedImageReadsBack)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("img.csv"));
    ASSERT_TRUE(EepromImageFile::gravar(p, imagemTeste()));
    const auto l = EepromImageFile::ler(p);
    ASSERT_TRUE(l.imagem) << l.erro.toStdString();
    EXPECT_EQ(*l.imagem, imagemTeste());
}

TEST(EepromImageFile, BlanksCommasAndLineEndsSeparate)
{
    const QByteArray img = imagemTeste();
    QByteArray blanks, virgulas;
    // The first text uses blanks and LF. The second uses commas and alternates CR with CRLF, and
    // both must read back the same image.
    for (int k = 0; k < 128; ++k) {
        QByteArrayList a;
        for (int i = 0; i < 8; ++i)
            a << QByteArray::number(std::uint8_t(img[8 * k + i]));
        blanks += a.join(' ') + "\n";
        virgulas += a.join(',') + (k % 2 ? "\r\n" : "\r");
    }
    for (const QByteArray& texto : {blanks, virgulas}) {
        const auto l = EepromImageFile::lerConteudo(texto, QStringLiteral("x.csv"));
        ASSERT_TRUE(l.imagem) << l.erro.toStdString();
        EXPECT_EQ(*l.imagem, img);
    }
}

TEST(EepromImageFile, RefusesShortFilesAndBadValuesNamingLineAndValue)
{
    QByteArray base = EepromImageFile::conteudo(imagemTeste());
    struct Caso {
        QByteArray texto;
        const char* trecho;
    };
    // The last value of the last line left out: 1023 values.
    QByteArray curto = base;
    // The text ends in "<value> \r\n", so searching back from size − 4 finds the space before the
    // last value. Cutting there drops that value.
    const int corte = int(curto.lastIndexOf(' ', curto.size() - 4));
    curto = curto.left(corte) + "\r\n";
    QByteArray alto = base;
    // " 11" is exactly 3 characters, so replacing them puts " 256" where the first value was.
    alto.replace(0, 3, " 256");   // the first value, 11, becomes 256
    QByteArray letra = base;
    const int p = int(letra.indexOf("\r\n")) + 2;
    letra.replace(p, 4, " 1x ");   // the first value of line 2
    const Caso casos[] = {
        {curto, "1023 valores de 1024 (o último na linha 128)"},
        {alto, "linha 1: valor \"256\""},
        {letra, "linha 2: valor \"1x\""},
        {base + " 7\r\n", "linha 129: valor \"7\""},
        {QByteArray(), "0 valores de 1024"},
    };
    // Every refusal names the file as well as the line and value, or the count.
    for (const Caso& c : casos) {
        const auto l = EepromImageFile::lerConteudo(c.texto, QStringLiteral("arq.csv"));
        EXPECT_FALSE(l.imagem);
        EXPECT_TRUE(l.erro.contains(QStringLiteral("arq.csv"))) << l.erro.toStdString();
        EXPECT_TRUE(l.erro.contains(QString::fromUtf8(c.trecho))) << l.erro.toStdString();
    }
    // A file that cannot be opened is refused with its name in the error.
    const auto faltando = EepromImageFile::ler(QStringLiteral("/nao/existe/ROQ300_300.csv"));
    EXPECT_FALSE(faltando.imagem);
    EXPECT_TRUE(faltando.erro.contains(QStringLiteral("ROQ300_300.csv")));
}
