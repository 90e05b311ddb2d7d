/*
 * Builds the read requests of the classic configuration reader's blocks and turns each block's
 * reply into values of the configuration image. Every decoder takes its block from kBlocosLeitura
 * or one of the two extra blocks and reads fields through byteEm and valorEm, which map a memory
 * address to its reply byte and apply the field's encoding. Step 1 carries the unit factors
 * between reads through the caller's FatoresUnidade, so a window must keep that object across its
 * reads. Addresses outside the reply read as 0, so a short reply yields zeros instead of failing.
 */
#include "classic/config/mapaeelegado.h"

#include "link/encodings.h"
#include "link/frame.h"
#include "platform/cp1252.h"

std::optional<double> CodUnidade::fator(int codigo)
{
    if (codigo == Base)
        return 1.0;
    if (codigo == Kilo)
        return 1000.0;
    return std::nullopt;
}

namespace MapaEeLegado {

std::uint8_t Bloco::funcao() const
{
    return mem == Memoria::Configuracao ? CodFuncao::LerEeprom : CodFuncao::LerRam;
}

QByteArray Bloco::pedido(std::uint8_t endereco) const
{
    // Six bytes, high byte first. For example, block 1 for address 1 gives 01 43 00 3A 00 3C,
    // which is function 67, start 58 and count 60.
    QByteArray p;
    p.append(char(endereco));
    p.append(char(funcao()));
    p.append(char((inicio >> 8) & 0xFF));
    p.append(char(inicio & 0xFF));
    p.append(char((bytes >> 8) & 0xFF));
    p.append(char(bytes & 0xFF));
    return p;
}

int byteEm(const QByteArray& resposta, const Bloco& b, int endereco)
{
    // The reply has three bytes in front of the data (address, function, one uninterpreted byte),
    // hence the 3. For example, Ipm at 58 in block 1 is reply byte 3.
    const int i = 3 + endereco - b.inicio;
    if (endereco < b.inicio || i >= resposta.size())
        return 0;
    return std::uint8_t(resposta[i]);
}

double valorEm(const QByteArray& resposta, const Bloco& b, const Campo& c)
{
    // Each byte is taken relative to the field's own address, so multi-byte fields are read high
    // byte first.
    auto at = [&](int k) { return std::uint8_t(byteEm(resposta, b, c.endereco + k)); };
    switch (c.cod) {
    case Codificacao::Float3Bytes:
        return Float3Bytes(at(0), at(1), at(2));
    case Codificacao::WordSemSinal:
        return WordSemSinal(at(0), at(1));
    case Codificacao::WordSinalModulo:
        return WordSinalModulo(at(0), at(1));
    // Only the second byte, the low one, is taken; the high byte at the field's address is
    // ignored.
    case Codificacao::WordByteBaixo:
        return at(1);
    case Codificacao::Byte:
    // Caracteres, Bytes and BlocoSaida land here and give only their first byte; their decoders
    // read them byte by byte instead.
    default:
        return at(0);
    }
}

namespace {
int inteiro(const QByteArray& r, const Bloco& b, const Campo& c)
{
    // The conversion to int truncates toward zero.
    return int(valorEm(r, b, c));
}

// The primary value over the unit factor of its code. A code without a
// factor keeps the former factor, or takes 1 when there is none yet.
double porFator(double bruto, int codigo, std::optional<double>& fator)
{
    if (const auto f = CodUnidade::fator(codigo))
        fator = *f;
    else if (!fator)
        fator = 1.0;
    // For example, raw 13800 with code 107 sets the factor to 1000 and gives 13.8. A later read
    // with an unknown code keeps 1000.
    return bruto / *fator;
}

// A percentage of the nominal value from a WordSinalModulo word.
double percentual(int palavra)
{
    // For example, 8192 counts give 50 %.
    return palavra / kContagemCemPorCento * 100.0;
}
} // namespace

void decodificarPasso1(const QByteArray& r, ConfigImage& img, FatoresUnidade& fatores)
{
    const Bloco& b = kBlocosLeitura[0];
    img.gDecI = inteiro(r, b, DecI);
    // The unit code is read before the primary value because porFator needs it. The factor it sets
    // stays in fatores for the voltage-independent later reads.
    const int unI = inteiro(r, b, UnIpm);
    img.gUnIpm = unI;
    img.gIpm = porFator(valorEm(r, b, Ipm), unI, fatores.corrente);
    img.gIsc = valorEm(r, b, Isc);
    img.gUcl = valorEm(r, b, Ucl);
    const int unU = inteiro(r, b, UnUpm);
    img.gUnUpm = unU;
    img.gUpm = porFator(valorEm(r, b, Upm), unU, fatores.tensao);
    img.gDecU = inteiro(r, b, DecU);
    img.gUsc = valorEm(r, b, Usc);
    img.gTRhd = inteiro(r, b, TRhd);
    img.gTRcnf = inteiro(r, b, TRcnf);
    const int cpEng = inteiro(r, b, CpEng);
    // An energy field code that campoEnergiaValido rejects leaves gCpEng as an empty Valor.
    img.gCpEng = campoEnergiaValido(cpEng) ? Valor(cpEng) : Valor();
    img.gCdBdRt = inteiro(r, b, CdBdRt);
    img.gEndInst = inteiro(r, b, EndInst);
    img.gSpl = valorEm(r, b, Spl);
}

DadosProduto decodificarPasso2(const QByteArray& r)
{
    const Bloco& b = kBlocosLeitura[1];
    DadosProduto d;
    d.numeroSerie = inteiro(r, b, NumeroSerie);
    d.numeroProduto = inteiro(r, b, NumeroProduto);
    d.anoFabricacao = inteiro(r, b, AnoFabricacao);
    d.mesFabricacao = inteiro(r, b, MesFabricacao);
    return d;
}

int decodificarPasso3(const QByteArray& r)
{
    return inteiro(r, kBlocosLeitura[2], RevisaoPrograma);
}

void decodificarPasso4(const QByteArray& r, ConfigImage& img)
{
    const Bloco& b = kBlocosLeitura[3];
    // The pointer arrays let one loop fill the three displays. Each display's bytes lie at
    // consecutive addresses, for example modes at 126, 127 and 128.
    Valor* const vr[3] = {&img.gDsp1Vr, &img.gDsp2Vr, &img.gDsp3Vr};
    Valor* const md[3] = {&img.gDsp1Md, &img.gDsp2Md, &img.gDsp3Md};
    Valor* const tad[3] = {&img.gDsp1Tad, &img.gDsp2Tad, &img.gDsp3Tad};
    for (int d = 0; d < 3; ++d) {
        *vr[d] = byteEm(r, b, DspVr.endereco + d);
        *md[d] = byteEm(r, b, DspMd.endereco + d);
        *tad[d] = byteEm(r, b, DspTad.endereco + d);
    }
    img.gCfLc = inteiro(r, b, CfLc);
    // For example, a stored 240 gives 2.0.
    img.gTmpInt = valorEm(r, b, TmpInt) / 120.0;
}

void decodificarPasso5(const QByteArray& r, ConfigImage& img)
{
    const Bloco& b = kBlocosLeitura[4];
    img.gSdA = inteiro(r, b, SdA);
    img.gSdAFt1 = inteiro(r, b, SdAFt1);
    img.gSdAOfs1 = inteiro(r, b, SdAOfs1);
    img.gSdAFt2 = inteiro(r, b, SdAFt2);
    img.gSdAOfs2 = inteiro(r, b, SdAOfs2);
    img.gSdAFt3 = inteiro(r, b, SdAFt3);
    img.gSdAOfs3 = inteiro(r, b, SdAOfs3);
    img.gSdAVr1 = inteiro(r, b, SdAVr1);
    img.gSdAVr2 = inteiro(r, b, SdAVr2);
    img.gSdAVr3 = inteiro(r, b, SdAVr3);
    img.gRsFlh = inteiro(r, b, RsFlh);
    img.gIdmDsp = inteiro(r, b, IdmDsp);
}

void decodificarPasso6(const QByteArray& r, ConfigImage& img)
{
    const Bloco& b = kBlocosLeitura[5];
    const Campo loops[3] = {Lp1Etp, Lp2Etp, Lp3Etp};
    for (int d = 1; d <= 3; ++d)
        for (int p = 1; p <= kPassosLoopClassico; ++p)
            img.loopStep(d, p) = byteEm(r, b, loops[d - 1].endereco + p - 1);
}

void decodificarPasso7(const QByteArray& r, ConfigImage& img)
{
    const Bloco& b = kBlocosLeitura[6];
    img.gLpNrEtp = inteiro(r, b, LpNrEtp);
    QString texto;
    for (int i = 0; i < LpTxt.bytes; ++i)
        texto += cp1252::toUnicode(std::uint8_t(byteEm(r, b, LpTxt.endereco + i)));
    img.gLpTxt = texto;
}

void decodificarSaidaDigital(const QByteArray& r, int saida, ConfigImage& img)
{
    // Outputs 1..4 pick array entries 7..10, which are read steps 8..11.
    const Bloco& b = kBlocosLeitura[7 + saida - 1];
    // Offsets are relative to the block's start, as listed in Saida.
    auto byte = [&](int off) { return byteEm(r, b, b.inicio + off); };
    auto palavra = [&](int off) { return WordSinalModulo(std::uint8_t(byte(off)), std::uint8_t(byte(off + 1))); };
    using F = DigOutField;
    img.digOut(saida, F::Vr) = byte(Saida::Vr);
    img.digOut(saida, F::Md) = byte(Saida::Md);
    img.digOut(saida, F::PrSnl) = byte(Saida::PrSnl);
    img.digOut(saida, F::SpMx) = percentual(palavra(Saida::SpMx));
    img.digOut(saida, F::SpMn) = percentual(palavra(Saida::SpMn));
    // The two times are kept as raw sign-and-magnitude words in seconds, not as percentages.
    img.digOut(saida, F::TpPrt) = palavra(Saida::TpPrt);
    img.digOut(saida, F::TpAts) = palavra(Saida::TpAts);
    img.digOut(saida, F::Hst) = percentual(palavra(Saida::Hst));
    img.digOut(saida, F::VrVc) = byte(Saida::VrVc);
    img.digOut(saida, F::LmIf) = percentual(palavra(Saida::LmIf));
}

void decodificarLrgImp(const QByteArray& r, ConfigImage& img)
{
    // Only the first of the two bytes read is decoded.
    img.gLrgImp = inteiro(r, kBlocoLrgImp, LrgImp);
}

void decodificarPrgSnz(const QByteArray& r, ConfigImage& img)
{
    // The whole reply is kept, including its three leading bytes and the CRC, cut to the expected
    // 127 bytes. A shorter reply stays as it is.
    img.gPrgSnz = r.left(kBlocoPrgSnz.bytesResposta());
}

} // namespace MapaEeLegado
