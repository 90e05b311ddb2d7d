/*
 * Builds the frame texts for chip requests and calibration-memory writes, and picks register
 * values and phase bytes out of replies. A fixed table maps each Reg to its chip address, from
 * which the read and write commands are derived. blocos gives the calibration-memory layout, which
 * textoBloco fills from the three channels' stored bytes. Every reply reader goes through byteEm,
 * which counts from 1 and yields 0 for a position outside the reply, so a short reply reads as
 * zeros rather than failing.
 */
#include "classic/calibration/acessochip.h"

#include "core/conv.h"

namespace AcessoChip {

namespace {
const std::array<InfoReg, kRegistros>& tabela()
{
    // By Reg: IDCoff, Ign, VDCoff, Vgn, IACoff, VACoff.
    static const std::array<InfoReg, kRegistros> t{{
        {Reg::IDCoff, "IDCoff", 1},
        {Reg::Ign, "Ign", 2},
        {Reg::VDCoff, "VDCoff", 3},
        {Reg::Vgn, "Vgn", 4},
        {Reg::IACoff, "IACoff", 16},
        {Reg::VACoff, "VACoff", 17},
    }};
    return t;
}

QString dois(int v)
{
    // Pads to two digits: chip 1 gives "01", and the IDCoff read command 2 gives "02".
    return conv::format(v, QStringLiteral("00"));
}

std::optional<int> porOpcao(int opcao, int ui, int u, int i)
{
    switch (opcao) {
    case UeI: return ui;
    case SoU: return u;
    case SoI: return i;
    // Angulo and any other option give no command.
    default: return std::nullopt;
    }
}

int byteEm(const QByteArray& b, int pos1)
{
    // A position before 1 or past the end gives 0.
    return pos1 >= 1 && pos1 <= b.size() ? std::uint8_t(b[pos1 - 1]) : 0;
}
} // namespace

const InfoReg& info(Reg r)
{
    // There is no bounds check, so r must be one of the six enumerators.
    return tabela()[std::size_t(r)];
}

std::optional<int> comandoOffsetDC(int opcao) { return porOpcao(opcao, 217, 209, 201); }
std::optional<int> comandoOffsetAC(int opcao) { return porOpcao(opcao, 221, 213, 205); }
std::optional<int> comandoGanho(int opcao) { return porOpcao(opcao, 222, 214, 206); }

QString endereco(int addr)
{
    return conv::str(addr);
}

QString textoReset(int addr)
{
    return endereco(addr) + QStringLiteral(",65,20,01");
}

QString textoComando(int addr, int comando)
{
    return endereco(addr) + QStringLiteral(",65,21,") + QString::number(comando);
}

QString textoReinicio(int addr)
{
    return endereco(addr) + QStringLiteral(",65,22,01");
}

QString textoLeitura(int addr, int chip, Reg r)
{
    // For chip 1 and Reg::Vgn (chip address 4), this gives ",65,23,01,08" after the address.
    return endereco(addr) + QStringLiteral(",65,23,") + dois(chip) + QLatin1Char(',') + dois(info(r).leitura());
}

QString textoSelecao(int addr, int canal)
{
    return endereco(addr) + QStringLiteral(",65,24,") + dois(canal);
}

QString textoEscrita(int addr, int chip, Reg r, const Int24Chip& v)
{
    return endereco(addr) + QStringLiteral(",65,25,") + dois(chip) + QLatin1Char(',') + dois(info(r).escrita())
           + QLatin1Char(',') + conv::str(v.alto) + QLatin1Char(',') + conv::str(v.medio) + QLatin1Char(',')
           + conv::str(v.baixo);
}

QString textoAplicar(int addr)
{
    return endereco(addr) + QStringLiteral(",72,00");
}

Int24Chip registroDaResposta(const QByteArray& resposta)
{
    // Reply bytes 5, 6 and 7 (from 1) are high, middle and low; a reply shorter than that yields 0
    // for each missing byte.
    return {std::uint8_t(LerFr(resposta, 5)), std::uint8_t(LerFr(resposta, 6)), std::uint8_t(LerFr(resposta, 7))};
}

const std::array<BlocoCal, 6>& blocos()
{
    static const std::array<BlocoCal, 6> b{{
        {Reg::VACoff, kInicioBloco + 18, true},
        {Reg::VDCoff, kInicioBloco + 27, true},
        {Reg::Vgn, kInicioBloco + 45, true},
        {Reg::IACoff, kInicioBloco + 0, false},
        {Reg::IDCoff, kInicioBloco + 9, false},
        {Reg::Ign, kInicioBloco + 36, false},
    }};
    return b;
}

bool escreveBloco(const BlocoCal& b, int opcao)
{
    // UeI writes all six blocks, SoU only the three voltage blocks and SoI only the three current
    // blocks; Angulo writes none.
    return opcao == UeI || (b.tensao ? opcao == SoU : opcao == SoI);
}

QString textoBloco(int addr, const BlocoCal& b, const std::array<RegistrosCanal, kCanais>& canais)
{
    // The memory address is split into a high and a low byte, each in two digits: VDCoff at 0x011B
    // gives ",69,01,27,00,09,".
    QString t = endereco(addr) + QStringLiteral(",69,") + dois(b.endereco >> 8) + QLatin1Char(',')
                + dois(b.endereco & 0xFF) + QStringLiteral(",00,09,");
    QStringList bytes;
    // Channels go in array order, CH 1 to CH 3, each adding its three bytes high first, which
    // makes nine values.
    for (const RegistrosCanal& c : canais) {
        const Int24Chip& v = c.bytesDe(b.reg);
        bytes << conv::str(v.alto) << conv::str(v.medio) << conv::str(v.baixo);
    }
    return t + bytes.join(QLatin1Char(','));
}

int enderecoFase(int canal)
{
    // canal 1 gives 0x0139, 2 gives 0x013C and 3 gives 0x013F; the value is not range-checked.
    return 0x0139 + 3 * (canal - 1);
}

QString textoFase(int addr, int canal, int byte)
{
    const int a = enderecoFase(canal);
    return endereco(addr) + QStringLiteral(",69,") + dois(a >> 8) + QLatin1Char(',') + dois(a & 0xFF)
           + QStringLiteral(",00,01,") + conv::str(byte);
}

QString textoLeituraFases(int addr)
{
    return endereco(addr) + QStringLiteral(",67,01,57,00,10");
}

std::array<std::uint8_t, kCanais> fasesDaResposta(const QByteArray& resposta)
{
    // Data byte k is reply byte k + 3, so bytes 4, 7 and 10 hold memory 0x0139, 0x013C and 0x013F.
    return {std::uint8_t(LerFr(resposta, 4)), std::uint8_t(LerFr(resposta, 7)), std::uint8_t(LerFr(resposta, 10))};
}

int LerFr(const QByteArray& resposta, int i)
{
    return byteEm(resposta, i);
}

int LerByte(const QByteArray& resposta, int k)
{
    return byteEm(resposta, k + 3);
}

int LerWord(const QByteArray& resposta, int k)
{
    // Word k is in reply bytes 2k + 4 and 2k + 5, high first. A high byte above 127 makes the word
    // negative: 0xFF, 0xFE gives 127 * 256 + 254 - 32768 = -2.
    int alto = byteEm(resposta, 2 * k + 4);
    int offset = 0;
    if (alto > 127) {
        alto -= 128;
        offset = 32768;
    }
    return alto * 256 + byteEm(resposta, 2 * k + 5) - offset;
}

QString textoRegistro(long valor, bool sete)
{
    return conv::format(double(valor), sete ? QStringLiteral("0,000,000") : QStringLiteral("000,000"));
}

} // namespace AcessoChip
