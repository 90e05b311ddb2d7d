#pragma once
// The mass-memory ring of the classic instruments and its records.
//
// The information registers 182 to 186 give the number of logged words per
// record N (low byte of 182) and the write position P (183). A record is S
// 16-bit words, high byte first; record R (1 the newest, larger R older)
// starts at the word address P - R x S, wrapped once by 65536 each way. The
// ring is taken to hold 61439 words, so the indices offered are 1 to
// Int(61439 / S); the word address still wraps at 65536.
//
// Record read: function 65, sub-code 3, the word address (high, low), 0 and
// S; the reply is [address, 65, 3, S, the S words, CRC], 6 + 2 x S bytes.
// Two record layouts: the classic one (word 0 the date as day and month
// bytes, word 1 the time as hour and minute bytes, then the values) and the
// one with four time words, most significant first, before the values.
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace MemoriaMassa {

inline constexpr int kPalavrasAnel = 61439;
inline constexpr int kBytesInformacao = 15;
inline constexpr int kBytesReset = 6;

// One exchange of a reader: the request text (address first, no CRC) and the
// reply length; the reply (index 0 the address byte) when a good one came.
using Troca = std::function<std::optional<QByteArray>(const QString& texto, int n)>;

// The ring's geometry as the information read gives it.
struct Informacao {
    int N = 0;
    int P = 0;
    int enderecoAlto() const { return P / 256; }
    int enderecoBaixo() const { return P % 256; }
    // From a reply to the read of registers 182..186.
    static Informacao daResposta(const QByteArray& resposta);
};

// Word address of record R.
int enderecoRegistro(int P, int R, int S);
// The highest record index the ring offers for records of S words.
inline int indiceMaximo(int S) { return S > 0 ? kPalavrasAnel / S : 0; }
inline int bytesRegistro(int S) { return 6 + 2 * S; }

// Request texts, the address written with its leading blank.
QString pedidoInformacao(int endereco);
QString pedidoRegistro(int endereco, int enderecoPalavra, int S);
QString pedidoReset(int endereco);

// Byte k of a reply (0 outside it).
int byteResposta(const QByteArray& resposta, int k);
// The date "07 / 03" and time "14 : 05" of a classic record read.
QString textoData(const QByteArray& resposta);
QString textoHora(const QByteArray& resposta);
// The four time words (unsigned) of a record with the four-word layout.
std::array<int, 4> palavrasTempo(const QByteArray& resposta);

// A value with its decimals (clamped to 0 to 3) with the decimal separator
// of the user's locale: "0", "0.0", "0.00", "0.000".
QString formatarValor(double valor, int decimais);
inline int decimaisValidos(int d) { return d < 0 ? 0 : d > 3 ? 3 : d; }

} // namespace MemoriaMassa
