/*
 * Holds the table of the five one-setting screens and the frames they send. Each write frame is
 * the address byte from byteEndereco, then a function code, two memory-address bytes, 0, 1 and the
 * data byte, with withCrc appending the CRC; the read frame omits the data byte. Every builder
 * returns an empty array when byteEndereco has no byte for the address. indiceDoValor maps a value
 * back to its option.
 */
#include "classic/settings/umaconfiglogica.h"

#include "link/frame.h"

namespace UmaConfig {

namespace {
QByteArray seteBytes(long long a, int fn, int hi, int lo, int byte)
{
    const auto endereco = byteEndereco(a);
    if (!endereco)
        return {};   // no byte holds the address: no frame
    // Seven bytes precede the CRC. Each field is cut to its low 8 bits by the uint8_t cast.
    QByteArray b(1, char(*endereco));
    for (int x : {fn, hi, lo, 0, 1, byte})
        b.append(char(std::uint8_t(x)));
    return withCrc(b);
}
} // namespace

const Membro& idioma()
{
    // Each entry is a function-local static, built on first use and then shared. Here the RAM byte
    // is 16 × (value − 1): Português 1 gives 0 and Inglês 3 gives 32.
    static const Membro m{"frmCfId", "Configurar Idioma", "Msg183", "Configuração local", "Msg010",
                          {{"Português", "Msg001", 1, 0},
                           {"Alemão", "Msg002", 2, 16},
                           {"Inglês", "Msg003", 3, 32},
                           {"Espanhol", "Msg004", 4, 48}},
                          &ConfigImage::gIdmDsp, 241, 0x3DA4, 200, true, true, true};
    return m;
}

const Membro& resumoFalha()
{
    // This entry has no "Ler cfg" and does not disable the main window.
    static const Membro m{"frmRsFlh", "Resumo de Falha", "Msg178", "Resumo de falha", "Msg178",
                          {{"Estado de falha", "Msg179", 1, 1}, {"Ocorrência de falha", "Msg180", 2, 2}},
                          &ConfigImage::gRsFlh, 240, 0x3DA2, 100, false, false, true};
    return m;
}

const Membro& configLocal()
{
    static const Membro m{"frmCfLc", "Configuração  Local", "Msg168", "Configuração local", "Msg168",
                          {{"Configuração local habilitada", "Msg169", 0, 0},
                           {"Configuração local desabilitada", "Msg170", 16, 16}},
                          &ConfigImage::gCfLc, 135, 0x0B6E, 100, true, true, true};
    return m;
}

const Membro& geracaoConsumo()
{
    // A null image field makes this a read-from-instrument screen. It needs no access word, and
    // its captions stay as designed.
    static const Membro m{"frmGrCn", "Geração / Consumo", nullptr, "Tipo de aplicação", nullptr,
                          {{"Consumo (+P = Energia Consumida)", nullptr, 0, 0},
                           {"Geração (+P = Energia Fornecida)", nullptr, 1, 1}},
                          nullptr, 244, 0x0250, 100, false, true, false};
    return m;
}

const Membro& formatoWord()
{
    static const Membro m{"FrmWrd", "Formação da Word", nullptr, "Representação de dados", nullptr,
                          {{"Sinal e magnitude", nullptr, 0, 0}, {"Complemento de 2", nullptr, 1, 1}},
                          nullptr, 243, 0x0059, 100, false, true, false};
    return m;
}

QByteArray quadroEe(const Membro& m, long long a, int valor)
{
    // The high address byte is 0 because enderecoEe lies below 256.
    return seteBytes(a, CodFuncao::EscreverEeprom, 0, m.enderecoEe, valor);
}

QByteArray quadroRam(const Membro& m, long long a, int byteRam)
{
    // The RAM address is split big-endian: 0x0B6E gives 0x0B and 0x6E.
    return seteBytes(a, CodFuncao::EscreverRam, m.enderecoRam >> 8, m.enderecoRam & 0xFF, byteRam);
}

QByteArray quadroLeitura(const Membro& m, long long a)
{
    const auto endereco = byteEndereco(a);
    if (!endereco)
        return {};   // no byte holds the address: no frame
    QByteArray b(1, char(*endereco));
    for (int x : {int(CodFuncao::LerEeprom), 0, m.enderecoEe, 0, 1})
        b.append(char(std::uint8_t(x)));
    return withCrc(b);
}

// The first matching option wins. Values come in as doubles because image values are read through
// toNumber.
int indiceDoValor(const Membro& m, double v)
{
    for (std::size_t i = 0; i < m.opcoes.size(); ++i)
        if (m.opcoes[i].valor == v)
            return int(i);
    return -1;
}

} // namespace UmaConfig
