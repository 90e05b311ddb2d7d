/*
 * Builds the requests that read and write the master's display loop, and decodes a read reply.
 * Every request begins with the same six-byte header from cabecalho. Each builder returns an empty
 * array when the address maps to no byte, and callers pass that on unchanged. textos supplies the
 * loop screen's code list, translating the keyed parts through the caller's function.
 */
#include "lys144/looplys.h"

#include "link/frame.h"

namespace LoopLys {

QStringList textos(const std::function<QString(const QString&)>& t)
{
    auto k = [&](const char* chave) { return t(QString::fromLatin1(chave)); };
    // Entries are appended in code order, so a code is its index: 0 is the blank, 1 is Msg034 + "
    // I1", and the last, 49, is "THD I3". The groups add up to 50.
    QStringList l;
    l << QStringLiteral("  ");
    for (const char* s : {" I1", " I2", " I3"})
        l << k("Msg034") + QLatin1String(s);
    for (const char* s : {" UN1", " UN2", " UN3"})
        l << k("Msg035") + QLatin1String(s);
    for (const char* s : {" U12", " U23", " U31"})
        l << k("Msg036") + QLatin1String(s);
    for (const char* s : {" P1", " P2", " P3", " PT"})
        l << k("Msg031") + QLatin1String(s);
    for (const char* s : {" Q1", " Q2", " Q3", " QT"})
        l << k("Msg032") + QLatin1String(s);
    for (const char* s : {" S1", " S2", " S3", " ST"})
        l << k("Msg033") + QLatin1String(s);
    for (const char* s : {"FP 1", "FP 2", "FP 3", "FP T"})
        l << QLatin1String(s);
    l << k("Msg037");
    for (const char* s : {"Phi 1", "Phi 2", "Phi 3", "Phi T"})
        l << k("Msg050") + QLatin1String(s);
    for (const char* s : {" DI1", " DI2", " DI3", " DPT", " DQT", " DST"})
        l << k("Msg092") + QLatin1String(s);
    for (const char* s : {"U12  I1", "U23  I2", "U31  I3"})
        l << QLatin1String(s);
    for (const char* s : {"Msg158", "Msg159", "Msg160", "Msg161"})
        l << k(s);
    for (const char* s : {"THD UN1", "THD UN2", "THD UN3", "THD I1", "THD I2", "THD I3"})
        l << QLatin1String(s);
    return l;
}

namespace {
// The header is the address byte and the function, then the start and the quantity, each as two
// big-endian bytes; start 402 gives 0x01, 0x92.
QByteArray cabecalho(int endereco, int funcao, int inicio, int quantidade)
{
    const auto a = byteEndereco(endereco);
    if (!a)
        return {};   // not an instrument's address: nothing to send
    QByteArray b;
    b.append(char(*a));
    b.append(char(funcao));
    b.append(char(inicio >> 8));
    b.append(char(inicio & 0xFF));
    b.append(char(quantidade >> 8));
    b.append(char(quantidade & 0xFF));
    return b;
}
} // namespace

QByteArray leitura(int endereco)
{
    return cabecalho(endereco, CodFuncao::LerEeprom, kInicio, 100);
}

QByteArray escritaDisplay(int endereco, int display, const Codigos& codigos)
{
    // Display 2 starts at 402 + 16 = 418. The 15 codes and a closing 0 make up the 16 bytes
    // announced.
    QByteArray b = cabecalho(endereco, CodFuncao::EscreverEeprom, kInicio + 16 * (display - 1), 16);
    if (b.isEmpty())
        return b;   // no codes behind an address no byte holds: the frame stays none
    for (int c : codigos)
        b.append(char(c));
    b.append(char(0));
    return b;
}

QByteArray escritaContagem(int endereco, int passos)
{
    QByteArray b = cabecalho(endereco, CodFuncao::EscreverEeprom, kPosContagem, 1);
    if (!b.isEmpty())
        b.append(char(passos - 1));
    return b;
}

Lido ler(const QByteArray& r)
{
    // Data bytes follow the reply's first 3. A byte past the end of a short reply reads as 0
    // rather than failing.
    auto dado = [&](int i) { return 3 + i < r.size() ? int(std::uint8_t(r[3 + i])) : 0; };
    Lido l;
    // Byte 450 lies 450 − 402 = 48 bytes into the data, at reply index 51.
    l.contagem = dado(kPosContagem - kInicio);
    for (int d = 0; d < 3; ++d)
        for (int s = 0; s < kPassos; ++s)
            l.codigos[std::size_t(d)][std::size_t(s)] = dado(16 * d + s);
    return l;
}

} // namespace LoopLys
