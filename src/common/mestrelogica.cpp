/*
 * Builds the LYS144 master's configuration-memory frames and converts between typed texts and
 * stored bytes. leitura and escrita assemble every frame as the address byte, the function code, a
 * start word and a count word, and a write adds its data after these. The function, port and
 * slave-table helpers only compute a start address and pack data before calling those two. An
 * address that is not an instrument's therefore yields an empty frame from every builder.
 */
#include "common/mestrelogica.h"

#include "core/conv.h"
#include "link/frame.h"
#include "platform/cp1252.h"

#include <cmath>

namespace Mestre {

namespace {
// High byte first, keeping only the low 16 bits of v.
void put16(QByteArray& b, int v)
{
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}
// Reading past the end gives 0, so a short reply yields zero fields.
int u8(const QByteArray& b, int i) { return i < b.size() ? std::uint8_t(b[i]) : 0; }
} // namespace

QByteArray leitura(int endereco, int inicio, int quantidade)
{
    const auto a = byteEndereco(endereco);
    if (!a)
        return {};   // not an instrument's address: nothing to send
    QByteArray b;
    b.append(char(*a));
    b.append(char(CodFuncao::LerEeprom));
    put16(b, inicio);
    put16(b, quantidade);
    return b;
}

QByteArray escrita(int endereco, int inicio, const QByteArray& dados)
{
    const auto a = byteEndereco(endereco);
    if (!a)
        return {};   // not an instrument's address: nothing to send
    QByteArray b;
    b.append(char(*a));
    b.append(char(CodFuncao::EscreverEeprom));
    put16(b, inicio);
    // The count word is the data length, so the header always matches the bytes that follow.
    put16(b, int(dados.size()));
    b.append(dados);
    return b;
}

std::optional<int> inteiro(const QString& texto, int min, int max)
{
    const double v = conv::val(texto);
    // Fractions are refused as well as out-of-range values: "12.5" fails for any range, and "0"
    // fails when min is 1.
    if (v != std::floor(v) || v < min || v > max)
        return std::nullopt;
    return int(v);
}

// ------------------------------------------------------- master functions

const std::array<CampoFuncao, 5>& camposFuncoes()
{
    static const std::array<CampoFuncao, 5> campos = {{
        {"txtNrSlvRd", 5, 1, 1, 31,
         "Número de instrumentos na rede incompativel. Selecionar um número entre 1...31 "},
        {"txtNrAlSg", 6, 1, 3, 5,
         "Número de algarismos significativos incompativel. Selecionar um número entre 3...5 "},
        {"txtTimeOut", 7, 2, 10, 2500, "Time-out incompativel. Selecionar um número entre 10...2500 "},
        {"txtPollingTime", 9, 2, 10, 2500, "Polling time incompativel. Selecionar um número entre 10...2500 "},
        {"txtDispTimer", 17, 1, 1, 120, "Display timer incompativel. Selecionar um número entre 1...120 "},
    }};
    return campos;
}

// Values come in camposFuncoes order. Bytes 5 and 6 take one byte each, and 7..8 and 9..10 take a
// word each. The display timer v[4] goes in the separate write to byte 17.
QByteArray escritaFuncoes1(int endereco, const std::array<int, 5>& v)
{
    QByteArray d;
    d.append(char(v[0]));
    d.append(char(v[1]));
    put16(d, v[2]);
    put16(d, v[3]);
    return escrita(endereco, 5, d);
}

QByteArray escritaFuncoes2(int endereco, const std::array<int, 5>& v)
{
    return escrita(endereco, 17, QByteArray(1, char(v[4])));
}

// ------------------------------------------------------------ RS485 ports

int inicioPorta(int porta) { return porta == 2 ? 14 : 11; }
int opcoesBaud(int porta) { return porta == 2 ? 4 : 3; }

QByteArray escritaPorta(int endereco, int porta, int baud, int formato, int enderecoPorta)
{
    QByteArray d;
    d.append(char(baud));
    d.append(char(formato));
    d.append(char(enderecoPorta));
    return escrita(endereco, inicioPorta(porta), d);
}

// -------------------------------------------------------------- slave table

int enderecoEntrada(int escravo) { return kInicioEntradas + kBytesEntrada * (escravo - 1); }
int enderecoTag(int escravo) { return kInicioTags + kBytesTag * (escravo - 1); }

QByteArray leituraContagem(int endereco) { return leitura(endereco, 0, 20); }
QByteArray leituraEntrada(int endereco, int escravo) { return leitura(endereco, enderecoEntrada(escravo), 25); }
QByteArray leituraTag(int endereco, int escravo) { return leitura(endereco, enderecoTag(escravo), 20); }

Entrada lerEntrada(const QByteArray& r)
{
    // Data byte k sits at reply byte 3 + k. Every field is read as a word, so the type comes from
    // data bytes 10 and 11 together.
    auto w = [&](int k) { return (u8(r, 3 + k) << 8) | u8(r, 4 + k); };
    return {w(0), w(2), w(4), w(6), w(8), w(10)};
}

QByteArray escritaEntrada(int endereco, int escravo, const Entrada& e)
{
    QByteArray d;
    put16(d, e.rtc10);
    put16(d, e.rtp10);
    put16(d, e.usec);
    put16(d, e.isec);
    put16(d, e.endereco);
    // The type is stored as a zero byte followed by the type byte, so lerEntrada reads back the
    // same value as a word.
    d.append(char(0));
    d.append(char(e.tipo));
    return escrita(endereco, enderecoEntrada(escravo), d);
}

std::optional<int> palavra(const QString& texto, int escala)
{
    // The value is rounded before the range check, with halves going to even: "2.5" with escala 1
    // gives 2, while "3.5" gives 4.
    const long long v = conv::roundHalfEven(conv::val(texto) * escala);
    if (v < 0 || v > 65535)
        return std::nullopt;
    return int(v);
}

QString textoRazao(int palavra10)
{
    return conv::format(palavra10 / 10.0, QStringLiteral("0.0"), QLatin1Char('.'));
}

QByteArray bytesTag(const QString& texto)
{
    // The text is cut to 16 characters, encoded, cut again to 16 bytes and padded with blanks:
    // "ABC" becomes ABC followed by 13 blanks.
    QByteArray b = cp1252::encode(texto.left(kBytesTag));
    b = b.left(kBytesTag);
    while (b.size() < kBytesTag)
        b.append(' ');
    return b;
}

QString textoTag(const QByteArray& bytes16)
{
    return cp1252::decode(bytes16.left(kBytesTag));
}

QByteArray escritaTag(int endereco, int escravo, const QString& texto)
{
    return escrita(endereco, enderecoTag(escravo), bytesTag(texto));
}

} // namespace Mestre
