#pragma once
// The signalling program of the classic meters: a block of 122 bytes at
// configuration memory 0x0380 holding up to eight steps, each of which
// watches one measured variable and drives one of the outputs SD1 to SD4.
//
// The program is held as the reply to its read brings it (the reply image):
// index 0 address, 1 function 67, 2 byte count, index 3 + i block byte i,
// then the CRC. Block byte 0 is reserved (0 after every commit), byte 1 (image
// index 4) the step count, step k (1..8) the 14 bytes from image index
// 5 + 14 (k - 1), and block bytes 114..121 belong to no step: they go back as
// they were read.
//
// Step record: variable code; function byte (bits 0..2 the function, bit 3
// three phases, bits 4..7 the output: 16 SD1 .. 64 SD4); T1, T2, T3 in
// seconds (T1 holds the pulse width in ms for the pulse function); S, H, R in
// counts of the variable. 16-bit fields high byte first.
#include "classic/codvariavel.h"
#include "classic/signalling/escalaeditor.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace BlocoSinalizacao {
inline constexpr int kEndereco = 0x0380;
inline constexpr int kBytes = 122;
inline constexpr int kBytesResposta = 5 + kBytes;   // 127
inline constexpr int kIndiceReservado = 3;
inline constexpr int kIndiceContagem = 4;
inline constexpr int kBytesEtapa = 14;
inline constexpr int kEtapas = 8;
// The step counts the step list is built from (1..10; steps 9 and 10 are not
// in the block and show nothing).
inline constexpr int kContagemMaximaLista = 10;
constexpr int indiceEtapa(int k) { return 5 + kBytesEtapa * (k - 1); }
// The step count of an image (0 when the image is too short).
int contagem(const QByteArray& imagem);
// Block bytes 0..121 of an image (image indices 3..124), zero where the
// image is shorter.
QByteArray dados(const QByteArray& imagem);
} // namespace BlocoSinalizacao

// The pulse-width field at 0x04A7: the width in units of 2 ms, then a 0 byte.
namespace LarguraPulso {
inline constexpr int kEndereco = 0x04A7;
inline constexpr int kBytes = 2;
inline constexpr double kMinimo = 50;    // 100 ms
inline constexpr double kMaximo = 250;   // 500 ms
// The typed milliseconds (read with "." as the decimal point, up to the first
// character that cannot continue the number), halved and held to 50..250.
double deMilissegundos(const QString& texto);
// The width as the byte written: rounded, halves to the even number.
std::uint8_t byte(double largura);
} // namespace LarguraPulso

// Functions of a step (bits 0..2), in the order of the function list.
enum class FuncaoSnz { Maximo = 0, Minimo = 1, MaxPartida = 2, Desbalanceamento = 3, Impulso = 4 };

struct EtapaSinalizacao {
    std::uint8_t variavel = 0;
    std::uint8_t funcao = 0;
    int t1 = 0, t2 = 0, t3 = 0;   // 0..65535
    int s = 0, h = 0, r = 0;      // the stored words, 0..65535

    int codigoFuncao() const { return funcao & 7; }
    int fase() const { return funcao & 8; }
    int saida() const { return funcao & 240; }
    // The set point as stored: two's complement.
    int sComSinal() const { return s >= 32768 ? s - 65536 : s; }

    // Step k (1..8) of an image; none for a step outside the block or the image.
    static std::optional<EtapaSinalizacao> daImagem(const QByteArray& imagem, int k);
    // Writes the 14 bytes of step k (1..8) into the image (grown when shorter).
    void paraImagem(QByteArray& imagem, int k) const;
};

// ---- values and counts

// A value in counts of `fator` (the value of one count), rounded down, as the
// two bytes of a 16-bit word (negative counts in two's complement). With
// `comSinal` the count must lie in -32768..32767, else in 0..65535; a factor
// of 0 (scales never read) takes no value.
struct BytesContagem {
    int hi = 0;
    int lo = 0;
};
std::optional<BytesContagem> Cnv_DecHex(double valor, double fator, bool comSinal);

// A value with 0..4 decimals ("0", "0.0", .. "0.0000"), rounded half away
// from zero, with the user's decimal separator. More than 4 decimals are
// shown with 4, fewer than 0 with none.
QString Frmt_Val(double valor, int decimais);
// The range caption of a variable: minimum "  . . .  " maximum, both with its
// decimals, then two blanks and the unit.
QString textoFaixa(const PropriedadesVariavel& p);

// A typed time (VlDig) in whole seconds, halves to the even second; none
// outside 0..65535.
std::optional<int> tempoSegundos(double vlDig);

// ---- committing the step on screen

// What the controls of a signalling editor hold for one step.
struct EntradaEtapa {
    CodVariavel variavel;
    int funcao = 0;   // 0..4
    int fase = 0;     // 0 or 8
    int saida = 0;    // 16, 32, 48, 64 or 0
    QString t1, t2, t3, s, h, r;
    double fator = 0;
};
// Why a commit was refused: the first field whose value does not fit.
enum class CampoEtapa { T1, T2, T3, S, H, R };
// The step, or the first refused field in the order T1, T2, T3, S, H, R.
// S is a signed count, H and R unsigned ones.
std::variant<EtapaSinalizacao, CampoEtapa> montarEtapa(const EntradaEtapa& e);

// ---- the program listing

// The summary line of step k: " E 1; I1;  1 f;  Minimo ;  SD1 ;  T1= 5 s ..."
// ending in two CR LF. The set point is read as two's complement.
QString linhaEtapa(int k, const EtapaSinalizacao& etapa, const PropriedadesVariavel& p);
