#pragma once
// The SOV144's thermal image: 144 bytes at 500 of its configuration memory,
// 72 signed words in four sections of 18 (section 0 the transformer and the
// oil's output set points, sections 1..3 the windings). Field k of section s
// is word 18s + k.
//
// Transformer bytes (low bytes of words 0..4): standard 0 ABNT / 1 IEC,
// windings 1..3, temperature class, cooling 0..4, ventilation stages 1..2.
// Winding fields: 0 gradient (tenths, 0..600), 1 hot spot ABNT and 2 hot
// spot IEC (tenths, 0..20), 3 time constant (s, 0..1200), 4 primary current
// mantissa and 5 its decimals, 6 current unit (0 A, 1 kA), 7 nominal
// current mantissa and 8 its decimals, 9 secondary current (mA, 0..20000).
// Output set points, fields 10..15 of every section: ventilation 1 and 2,
// hysteresis, alarm, trip (whole degrees, 0..150, hysteresis 0..20) and the
// delay (tenths of a minute, 0..300).
#include <QByteArray>
#include <QString>
#include <optional>

namespace ImagemTermica {

inline constexpr int kEndereco = 500;
inline constexpr int kBytes = 144;
inline constexpr int kPalavrasSecao = 18;

// Byte index in the block of field k of section s.
inline constexpr int indice(int secao, int campo) { return 2 * (kPalavrasSecao * secao + campo); }

int palavra(const QByteArray& bloco, int secao, int campo);              // signed
void porPalavra(QByteArray& bloco, int secao, int campo, int valor);    // two's complement
void porByteBaixo(QByteArray& bloco, int secao, int campo, int valor);  // the high byte stays

// A typed number as its integer mantissa and its count of decimals ("12.50"
// is 1250 and 2; "," or "." the decimal point, "-" anywhere negative, other
// characters skipped; digits after the twelfth are dropped, decimals among
// them too). None for a text without a digit.
struct Entrada {
    long long mantissa = 0;
    int decimais = 0;
};
std::optional<Entrada> lerEntrada(const QString& texto);

// The entry in units of 10^-casas (tenths: 1, thousandths: 3), a half to
// the even neighbour: "30.15" in tenths is 302, "1.234" is 12.
long long escalar(const Entrada& e, int casas);

// The whole-number reader of the time constant and the set points: the
// number at the start of the text, "." the decimal point, a comma ends it; a
// half to the even neighbour.
long long inteiro(const QString& texto);

// A value shown with d decimals (0..4) and the user's decimal separator;
// empty for other d.
QString mostrar(double v, int decimais);

} // namespace ImagemTermica
