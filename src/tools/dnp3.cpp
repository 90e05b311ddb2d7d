/*
 * Builds DNP3 frame texts as comma-separated decimal bytes with their CRCs, and turns such texts
 * into bytes to send. CRC_DNP3 checks each field through valorCampo, appends it with item, and
 * adds a CRC after the header and another after the data. bytesEnvio expects the text to end in a
 * comma, as item writes it.
 */
#include "tools/dnp3.h"

#include "core/conv.h"

#include <QStringList>
#include <cmath>

namespace dnp3 {

void CalCRC(std::uint16_t& reg, std::uint8_t byte)
{
    reg ^= byte;
    // The CRC is computed bit by bit, low bit first, with 0xA6BC, the reflected form of the DNP3
    // polynomial 0x3D65.
    for (int i = 0; i < 8; ++i)
        reg = (reg & 1) ? std::uint16_t((reg >> 1) ^ 0xA6BC) : std::uint16_t(reg >> 1);
}

std::uint16_t crc(const QByteArray& bytes)
{
    std::uint16_t reg = 0;
    for (char c : bytes)
        CalCRC(reg, std::uint8_t(c));
    // The register starts at 0 and is complemented at the end.
    return std::uint16_t(~reg);
}

std::optional<int> valorCampo(const QString& campo)
{
    const double v = conv::val(campo);
    // Only whole numbers from 0 to 255 are accepted, so "256" and "1.5" are refused. The negated
    // test also refuses NaN.
    if (!(v >= 0 && v <= 255) || std::floor(v) != v)
        return std::nullopt;
    return int(v);
}

namespace {
QString item(int v)
{
    return conv::str(v) + QLatin1Char(',');
}

// Appends the values of the fields [from, to) to the text and the bytes.
bool compor(const QStringList& campos, int from, int to, QString& texto, QByteArray& bytes, int* campoRuim)
{
    for (int i = from; i < to; ++i) {
        // Fields past the end of the list count as 0, so a short header is padded with zeros.
        const std::optional<int> v = i < campos.size() ? valorCampo(campos[i]) : std::optional<int>(0);
        if (!v) {
            if (campoRuim)
                *campoRuim = i;
            return false;
        }
        texto += item(*v);
        bytes.append(char(*v));
    }
    return true;
}

void anexarCrc(QString& texto, const QByteArray& bytes)
{
    const std::uint16_t c = crc(bytes);
    // The low byte comes first, and each byte is its own field.
    texto += item(c & 0xFF) + item(c >> 8);
}
} // namespace

std::optional<QString> CRC_DNP3(const QString& texto, int* campoRuim)
{
    const QStringList campos = texto.split(QLatin1Char(','));
    QString out;
    QByteArray cabecalho;
    if (!compor(campos, 0, 8, out, cabecalho, campoRuim))
        return std::nullopt;
    anexarCrc(out, cabecalho);
    // Nothing after the eighth field (or only the comma that ended it): a
    // frame of the header alone.
    const bool soCabecalho = campos.size() <= 8 || (campos.size() == 9 && campos[8].isEmpty());
    if (soCabecalho)
        return out;
    QByteArray dados;
    // All fields after the header form one block with a single CRC.
    if (!compor(campos, 8, int(campos.size()), out, dados, campoRuim))
        return std::nullopt;
    anexarCrc(out, dados);
    return out;
}

QString textoLeitura(const QString& slave, const QString& master, const QString& objeto,
                     const QString& inicio, const QString& fim)
{
    // The parts are joined as they are, with no comma added, so each must bring its own trailing
    // comma.
    return QStringLiteral("5,100,15,196,") + slave + master + QStringLiteral("192, 199,1,") + objeto + inicio + fim;
}

QString textoReset(const QString& slave, const QString& master)
{
    return QStringLiteral("5,100,05,201,") + slave + master;
}

std::optional<QByteArray> bytesEnvio(const QString& texto, int* campoRuim)
{
    const QStringList campos = texto.split(QLatin1Char(','));
    QByteArray out;
    // The last field, after the final comma, is never converted: "5,100," gives two bytes, but
    // "5,100" gives only one.
    for (int i = 0; i + 1 < campos.size(); ++i) {
        const std::optional<int> v = valorCampo(campos[i]);
        if (!v) {
            if (campoRuim)
                *campoRuim = i;
            return std::nullopt;
        }
        out.append(char(*v));
    }
    return out;
}

QString linhaValor(const QByteArray& r)
{
    if (r.size() < 25)
        return QString();
    const int b23 = std::uint8_t(r[23]);
    const int b24 = std::uint8_t(r[24]);
    auto dois = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Byte 23 is the low byte, so 16 and 1 give "01, 16 - 272".
    return dois(b24) + QStringLiteral(", ") + dois(b23) + QStringLiteral(" - ") + conv::str(b23 + 256 * b24);
}

} // namespace dnp3
