#pragma once
// The configuration memory and RAM of the classic instruments (ROQ30, ROQ50,
// ROQ60, PUX144, PUX96, KAV G3) as this program uses them: for every place that
// the configuration reader reads and the other classic screens write, its
// address, width and encoding; the blocks that the reader transfers; and the
// decoders that take one read step's reply into the configuration image.
//
// Access: function 67 reads the configuration memory, 66 the RAM (request:
// address, function, start high, start low, count high, count low, CRC); the
// reply is address, function, one byte not interpreted, the n bytes from the
// start upwards and the CRC (5 + n bytes). Function 69 writes the
// configuration memory and 68 the RAM (start, count, the n bytes).
//
// Multi-byte values are high byte first. Float3Bytes is mantissa high,
// mantissa low (all 16 bits, no sign) and exponent, read by the link's one
// Float3Bytes reader.
#include "app/configimage.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

// Unit codes of the primary current and voltage.
namespace CodUnidade {
inline constexpr int Base = 95;    // A, V: factor 1
inline constexpr int Kilo = 107;   // kA, kV: factor 1000
// The factor of a unit code; none for any other code.
std::optional<double> fator(int codigo);
} // namespace CodUnidade

namespace MapaEeLegado {

enum class Memoria { Configuracao, Ram };

enum class Codificacao {
    Byte,              // one unsigned byte
    Float3Bytes,       // mantissa high, mantissa low, exponent
    WordSemSinal,      // 256 * high + low
    WordSinalModulo,   // bit 7 of the high byte is the sign
    WordByteBaixo,     // a word whose high byte is 0; the low byte is the value
    Caracteres,        // one character per byte (the single-byte code page)
    Bytes,             // a block taken as it is
    BlocoSaida,        // a digital-output block (offsets below)
};

struct Campo {
    int endereco;
    int bytes;
    Codificacao cod;
};

// ---- configuration memory (field of the configuration image in brackets)
inline constexpr Campo Ipm{58, 3, Codificacao::Float3Bytes};        // primary current in A (gIpm, / factor)
inline constexpr Campo Upm{61, 3, Codificacao::Float3Bytes};        // primary voltage in V (gUpm, / factor)
inline constexpr Campo DecI{64, 1, Codificacao::Byte};              // decimals of the current, 0..3 (gDecI)
inline constexpr Campo DecU{65, 1, Codificacao::Byte};              // decimals of the voltage, 0..3 (gDecU)
inline constexpr Campo UnIpm{67, 1, Codificacao::Byte};             // CodUnidade of the current (gUnIpm)
inline constexpr Campo UnUpm{68, 1, Codificacao::Byte};             // CodUnidade of the voltage (gUnUpm)
inline constexpr Campo Isc{69, 3, Codificacao::Float3Bytes};        // secondary current in A (gIsc)
inline constexpr Campo Usc{72, 3, Codificacao::Float3Bytes};        // secondary voltage in V (gUsc)
inline constexpr Campo CpEng{76, 1, Codificacao::Byte};             // energy field code 1..8 (gCpEng)
inline constexpr Campo NumeroProduto{77, 2, Codificacao::WordSemSinal};   // instrument type code (gTipoInstr)
inline constexpr Campo Ucl{79, 3, Codificacao::Float3Bytes};        // calibration voltage in V (gUcl)
inline constexpr Campo CdBdRt{82, 1, Codificacao::Byte};            // RS485 baud-rate code 1..6 (gCdBdRt)
inline constexpr Campo EndInst{83, 1, Codificacao::Byte};           // RS485 address (gEndInst)
inline constexpr Campo NumeroSerie{84, 2, Codificacao::WordSemSinal};   // shown only
inline constexpr Campo AnoFabricacao{86, 2, Codificacao::WordSemSinal}; // shown only
inline constexpr Campo MesFabricacao{88, 1, Codificacao::Byte};     // shown only
inline constexpr Campo Spl{103, 3, Codificacao::Float3Bytes};       // pulse value in Wh per pulse (gSpl)
inline constexpr Campo TRcnf{108, 1, Codificacao::Byte};            // configured network type 1..4 (gTRcnf)
inline constexpr Campo TRhd{109, 1, Codificacao::Byte};             // hardware network type 1..4 (gTRhd)
inline constexpr Campo DspTad{123, 1, Codificacao::Byte};           // display 1 sampling time; 124, 125 displays 2, 3
inline constexpr Campo DspMd{126, 1, Codificacao::Byte};            // display 1 mode; 127, 128
inline constexpr Campo DspVr{129, 1, Codificacao::Byte};            // display 1 variable; 130, 131
inline constexpr Campo CfLc{135, 1, Codificacao::Byte};             // local configuration 0 / 16 (gCfLc)
inline constexpr Campo DisplayAjuste{160, 1, Codificacao::Byte};    // a display setting (RAM copy 0x0C3A)
inline constexpr Campo TmpInt{155, 3, Codificacao::Float3Bytes};    // integration time in 0.5 s (gTmpInt, / 120)
inline constexpr Campo LpNrEtp{191, 2, Codificacao::WordByteBaixo}; // loop step count (gLpNrEtp)
inline constexpr Campo LpTxt{193, 16, Codificacao::Caracteres};     // loop text (gLpTxt)
inline constexpr Campo SdAFt1{214, 2, Codificacao::WordSinalModulo};   // adjustment record 1, word A
inline constexpr Campo SdAOfs1{216, 2, Codificacao::WordSinalModulo};  // record 1, word B
inline constexpr Campo SdAVr1{218, 1, Codificacao::Byte};              // record 1, byte C
inline constexpr Campo SdAFt2{224, 2, Codificacao::WordSemSinal};      // record 2, word A (unsigned)
inline constexpr Campo SdAOfs2{226, 2, Codificacao::WordSinalModulo};
inline constexpr Campo SdAVr2{228, 1, Codificacao::Byte};
inline constexpr Campo SdAFt3{234, 2, Codificacao::WordSemSinal};      // record 3, word A (unsigned)
inline constexpr Campo SdAOfs3{236, 2, Codificacao::WordSinalModulo};
inline constexpr Campo SdAVr3{238, 1, Codificacao::Byte};
inline constexpr int kPassoRegistroAjuste = 10;                        // the records lie 10 bytes apart
inline constexpr Campo SdA{239, 1, Codificacao::Byte};              // analog output 1 none, 2 voltage, 3 current
inline constexpr Campo RsFlh{240, 1, Codificacao::Byte};            // fault summary 1 state, 2 occurrence
inline constexpr Campo IdmDsp{241, 1, Codificacao::Byte};           // display language 1..4
inline constexpr Campo FormatoPalavra{243, 1, Codificacao::Byte};   // 0 sign and magnitude, 1 two's complement
inline constexpr Campo Aplicacao{244, 1, Codificacao::Byte};        // 0 consumption, 1 generation
inline constexpr Campo Lp1Etp{336, 15, Codificacao::Bytes};         // loop of display 1, steps 1..15
inline constexpr Campo Lp2Etp{356, 15, Codificacao::Bytes};         // loop of display 2
inline constexpr Campo Lp3Etp{376, 15, Codificacao::Bytes};         // loop of display 3
inline constexpr int kBytesPorLoop = 20;                            // each loop occupies 20 bytes
inline constexpr int kPassosLoopClassico = 15;                      // of which steps 1..15 are used
inline constexpr Campo TabelaEventos{0x0300, 122, Codificacao::Bytes};    // event register table
inline constexpr Campo PrgSnz{0x0380, 122, Codificacao::Bytes};     // KAV G3 signalling program (gPrgSnz)
inline constexpr int kNumeroPassosSnz = 0x0381;                     // its step count
// The impulse width is the first byte of the field at 0x04A7 (a 0 byte follows),
// as the signalling editors write it and the factory images hold it.
inline constexpr Campo LrgImp{0x04A7, 1, Codificacao::Byte};    // impulse width, 2 ms units (gLrgImp)
inline constexpr Campo ListaMassa{0x04AF, 30, Codificacao::Bytes};  // mass-memory logging list

// ---- RAM
inline constexpr Campo RevisaoPrograma{0x0B57, 1, Codificacao::Byte};   // program revision x 100
inline constexpr Campo RamFormatoPalavra{0x0059, 1, Codificacao::Byte}; // working copy of 243
inline constexpr Campo RamAplicacao{0x0250, 1, Codificacao::Byte};      // working copy of 244
inline constexpr Campo RamCfLc{0x0B6E, 1, Codificacao::Byte};           // working copy of 135 (0 or 16)
inline constexpr Campo RamDisplayAjuste{0x0C3A, 1, Codificacao::Byte};  // working copy of 160
inline constexpr Campo RamDspTad{0x0B58, 1, Codificacao::Byte};         // working copy of 123; 0x0B59, 0x0B5A
inline constexpr Campo RamDspMd{0x0B5B, 1, Codificacao::Byte};          // working copy of 126; 0x0B5C, 0x0B5D
inline constexpr Campo RamDspVr{0x0B5E, 1, Codificacao::Byte};          // working copy of 129; 0x0B5F, 0x0B60
inline constexpr Campo RamDspZero{0x0B61, 1, Codificacao::Byte};        // written 0 with a display; 0x0B62, 0x0B63
inline constexpr Campo RamRsFlh{0x3DA2, 1, Codificacao::Byte};          // working copy of 240
inline constexpr Campo RamIdmDsp{0x3DA4, 1, Codificacao::Byte};         // working copy of 241 as 0, 16, 32, 48
inline constexpr Campo RamLpNrEtp{0x3D30, 2, Codificacao::WordByteBaixo};   // working copy of the loop step count
inline constexpr Campo RamLpTxt{0x3D32, 16, Codificacao::Caracteres};   // working copy of the loop text
inline constexpr Campo RamLp1Etp{0x5170, 15, Codificacao::Bytes};       // working copies of the loop steps
inline constexpr Campo RamLp2Etp{0x5184, 15, Codificacao::Bytes};
inline constexpr Campo RamLp3Etp{0x5198, 15, Codificacao::Bytes};
// The digital-output blocks of outputs 1..4.
inline constexpr int kSaidaDigital[4] = {0x3E10, 0x3E70, 0x3EE0, 0x3F40};
inline constexpr int kBytesSaidaDigital = 16;

// Offsets inside a digital-output block. Percentages are WordSinalModulo
// words in which 16384 counts are 100 % of the nominal value.
namespace Saida {
inline constexpr int Vr = 0;       // variable (98 = output disabled)
inline constexpr int Md = 1;       // 0 energy pulse, 1 maximum, 2 minimum, 3 both
inline constexpr int PrSnl = 2;    // contact action 0 close, 1 open
inline constexpr int SpMx = 3;     // maximum set point, %
inline constexpr int SpMn = 5;     // minimum set point, %
inline constexpr int TpPrt = 7;    // start time, s
inline constexpr int TpAts = 9;    // delay time, s
inline constexpr int Hst = 11;     // hysteresis, %
inline constexpr int VrVc = 13;    // variable list 0 single-phase, 1 three-phase
inline constexpr int LmIf = 14;    // limit, %
} // namespace Saida
inline constexpr double kContagemCemPorCento = 16384.0;

// ---- the blocks that the configuration reader transfers
struct Bloco {
    Memoria mem;
    int inicio;
    int bytes;
    std::uint8_t funcao() const;           // 67 or 66
    int bytesResposta() const { return 5 + bytes; }
    // The request without its CRC: address, function, start, count.
    QByteArray pedido(std::uint8_t endereco) const;
    bool contem(const Campo& c) const { return c.endereco >= inicio && c.endereco + c.bytes <= inicio + bytes; }
};

// Steps 1 to 11 of the read, in order.
inline constexpr int kPassosBasicos = 11;
inline constexpr Bloco kBlocosLeitura[kPassosBasicos] = {
    {Memoria::Configuracao, 58, 60},    //  1: 58..117
    {Memoria::Configuracao, 69, 50},    //  2: 69..118
    {Memoria::Ram, 0x0B57, 10},         //  3: program revision
    {Memoria::Configuracao, 123, 40},   //  4: 123..162
    {Memoria::Configuracao, 209, 40},   //  5: 209..248
    {Memoria::Configuracao, 336, 65},   //  6: 336..400
    {Memoria::Configuracao, 161, 50},   //  7: 161..210
    {Memoria::Ram, 0x3E10, 16},         //  8: digital output 1
    {Memoria::Ram, 0x3E70, 16},         //  9: digital output 2
    {Memoria::Ram, 0x3EE0, 16},         // 10: digital output 3
    {Memoria::Ram, 0x3F40, 16},         // 11: digital output 4
};
// Read only from instruments of type 400 and 401 (the KAV G3).
inline constexpr Bloco kBlocoLrgImp{Memoria::Configuracao, 0x04A7, 2};
inline constexpr Bloco kBlocoPrgSnz{Memoria::Configuracao, 0x0380, 122};

// ---- reading a reply

// The memory byte at `endereco` in a reply to a read of block b (reply byte
// 3 + endereco - inicio, counting from 0); 0 outside the reply.
int byteEm(const QByteArray& resposta, const Bloco& b, int endereco);
// A field of the map in a reply to a read of block b, by its encoding.
double valorEm(const QByteArray& resposta, const Bloco& b, const Campo& c);

// ---- decoders of the read steps; each takes a whole, valid reply

// The unit factors of the primary current and voltage that a configuration
// window keeps between its reads. A unit code other than 95 and 107 keeps the
// factor of the former read; with no former read the factor is 1.
struct FatoresUnidade {
    std::optional<double> corrente;
    std::optional<double> tensao;
};

// Step 1 (configuration 58..117): primary and secondary values, decimals,
// unit codes, energy field, baud rate, address, pulse value, network types.
// An energy field code outside 1..8 leaves the image without one (unset).
void decodificarPasso1(const QByteArray& resposta, ConfigImage& img, FatoresUnidade& fatores);

// Step 2 (configuration 69..118): the instrument's identity.
struct DadosProduto {
    int numeroProduto = 0;
    int numeroSerie = 0;
    int anoFabricacao = 0;
    int mesFabricacao = 0;
};
DadosProduto decodificarPasso2(const QByteArray& resposta);

// Step 3 (RAM 0x0B57, 10 bytes): the program revision x 100.
int decodificarPasso3(const QByteArray& resposta);

// Step 4 (configuration 123..162): displays, local configuration, integration time.
void decodificarPasso4(const QByteArray& resposta, ConfigImage& img);
// Step 5 (configuration 209..248): adjustment records, analog output, fault
// summary, display language.
void decodificarPasso5(const QByteArray& resposta, ConfigImage& img);
// Step 6 (configuration 336..400): steps 1..15 of the three display loops.
void decodificarPasso6(const QByteArray& resposta, ConfigImage& img);
// Step 7 (configuration 161..210): loop step count and loop text.
void decodificarPasso7(const QByteArray& resposta, ConfigImage& img);
// Steps 8..11: the RAM block of digital output `saida` (1..4).
void decodificarSaidaDigital(const QByteArray& resposta, int saida, ConfigImage& img);
// Step 12 (configuration 0x04A7, 2 bytes): the impulse width.
void decodificarLrgImp(const QByteArray& resposta, ConfigImage& img);
// Step 13 (configuration 0x0380, 122 bytes): the signalling program, kept as
// the whole reply.
void decodificarPrgSnz(const QByteArray& resposta, ConfigImage& img);

} // namespace MapaEeLegado
