#pragma once
// The 1 KB configuration memory of the newer instruments (ROQ300, PUX96 G3,
// KAV SA, SOV144): 1024 bytes, addresses 0x000 to 0x3FF, a 16-bit value high
// byte first at the lower address, unsigned unless a block says otherwise.
//
// Read with function 67 (start, count; reply address, 67, a byte nobody
// examines, the data, CRC: count + 5 bytes), written with function 69 (start,
// count, data; an 8-byte acknowledgement) and taken up by the instrument
// after function 72 (never answered).
//
// Blocks:
//   0x010  field block, 14 words (secondary voltage, decimals, calibration
//          voltage, primary current, decimals, exponent, primary voltage,
//          decimals, exponent, power, decimals, exponent, network type,
//          energy field)
//   0x02C  hardware header, 13 words (firmware revision 10 and later)
//   0x030  the older hardware header, 13 words (revision below 10)
//   0x040  current-transformer arrangement (1 three CTs, 2 two CTs)
//   0x080  calibration values
//   0x0A6, 0x0D0, 0x0AA  RS485 port records 1, 2, 3 (baud code, byte-format
//          code, address high, address low)
//   0x0A0..0x100  left out of the image comparison
//   0x3AF  mass-memory list (interval, count, codes), 30 bytes to 0x3CC
//   0x3C0  sag and swell limits, two words (inside the mass-memory span)
//   0x3D0  oscillography trigger steps, 40 bytes
#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

namespace MapaEe1K {

inline constexpr int kTamanho = 1024;
inline constexpr int kSetor = 128;
inline constexpr int kSetores = kTamanho / kSetor;

inline constexpr int kCampos = 0x010;
inline constexpr int kPalavrasCampos = 14;
inline constexpr int kCabecalho = 0x02C;
inline constexpr int kCabecalhoAntigo = 0x030;
inline constexpr int kPalavrasCabecalho = 13;
inline constexpr int kTipoTCs = 0x040;
inline constexpr int kSerial1 = 0x0A6;
inline constexpr int kSerial2 = 0x0D0;
inline constexpr int kSerial3 = 0x0AA;
inline constexpr int kMassa = 0x3AF;
inline constexpr int kMassaBytes = 30;
inline constexpr int kSagSwell = 0x3C0;
inline constexpr int kGatilhos = 0x3D0;
inline constexpr int kGatilhosBytes = 40;
// The comparison of whole images leaves these addresses out (inclusive).
inline constexpr int kForaComparacaoIni = 0x0A0;
inline constexpr int kForaComparacaoFim = 0x100;

// Firmware revision from which the header lies at 0x02C.
inline constexpr int kRevisaoCabecalhoNovo = 10;
inline int cabecalhoPorRevisao(int revisao)
{
    return revisao >= kRevisaoCabecalhoNovo ? kCabecalho : kCabecalhoAntigo;
}

inline constexpr int kRespostaEscrita = 8;
inline constexpr int respostaLeitura(int quantidade) { return quantidade + 5; }

// Requests without their CRC; A is the instrument address.
// [A, 67, start hi, lo, count hi, lo]
QByteArray leitura(int endereco, int inicio, int quantidade);
// [A, 69, start hi, lo, count hi, lo, data...], with `zerosFinais` 0 bytes
// after the data (a closing comma of the frame text). The KAV SA, SOV144 and
// PUX96 G3 take the same frame with function 70 (kEscrita70).
inline constexpr int kEscrita69 = 69;
inline constexpr int kEscrita70 = 70;
QByteArray escrita(int endereco, int inicio, const QByteArray& dados, int zerosFinais = 0, int funcao = kEscrita69);
// [A, 72] followed by `zeros` 0 bytes (2 for ",72,00,", 1 for ",72,00").
QByteArray aplicar(int endereco, int zeros = 2);
// [A, 3, first hi, lo, count hi, lo]; the reply is 5 + 2 count bytes.
QByteArray leituraRegistros(int endereco, int primeiro, int quantidade);
// [A, 16, first hi, lo, count hi, lo, 2 count, values high byte first...],
// with `zerosFinais` 0 bytes after them.
QByteArray escritaRegistros(int endereco, int primeiro, const std::vector<int>& valores, int zerosFinais = 0);

// The identification read (registers 1 to 5, 15 reply bytes); the firmware
// revision is reply byte 4, the low byte of register 1.
inline constexpr int kRespostaRevisao = 15;
QByteArray leituraRevisao(int endereco);
inline int revisao(const QByteArray& resposta) { return resposta.size() > 4 ? std::uint8_t(resposta[4]) : 0; }

// WordSemSinal: the unsigned word at bytes pos (high) and pos + 1 (low).
int palavra(const QByteArray& bytes, int pos);
// WordComp2 of the same bytes.
int palavraComp2(const QByteArray& bytes, int pos);
// Puts v (0..65535) at pos, high byte first.
void porPalavra(QByteArray& bytes, int pos, int v);
// Words of a function-67 reply: word k from reply bytes 3 + 2k and 4 + 2k (Ler_Word).
std::vector<int> palavrasResposta(const QByteArray& resposta, int n);
// The bytes of words, high byte first.
QByteArray bytesPalavras(const std::vector<int>& palavras);

} // namespace MapaEe1K
