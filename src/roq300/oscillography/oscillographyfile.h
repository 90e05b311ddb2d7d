#pragma once
// The oscillography file of the ROQ300 (".adc"): one record of six channels.
//
// Plain text, Windows-1252, CR LF; exactly 6410 lines of six values each:
//   lines 1..10    header words 0..59 (line L holds words 6 (L - 1) ..)
//   lines 11..6410 sample rows 0..6399: U1, U2, U3, I1, I2, I3
// Every value is a signed 16-bit number written with the pattern "00" (5 is
// "05", -5 "-05", -32768 in full) at the start of a print zone of 14 columns;
// the sixth is followed directly by CR LF.
//
// Header words:
//   0..11   holding registers 77..88 (the scale registers)
//   22..25  trigger time (TempoMs1970 words, most significant first)
//   26      sample period in ticks of 20 MHz
//   27      trigger row
//   50, 51  the marks 20 and 32
// A register of 0x8000 or more is written as a negative number; the reader
// takes every header word as unsigned (a negative value plus 65536).
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace OscillographyFile {

constexpr int kPalavras = 60;
constexpr int kLinhas = 6400;
constexpr int kCanais = 6;
constexpr int kMarca1 = 50;   // word 50 = 20, word 51 = 32
constexpr int kTempo = 22;    // 22..25
constexpr int kPeriodo = 26;
constexpr int kGatilho = 27;

using Linha = std::array<std::int16_t, kCanais>;

// What a writer writes: its header words and rows 0..6399.
struct Registro {
    std::array<std::int16_t, kPalavras> cabecalho{};
    std::vector<Linha> amostras = std::vector<Linha>(kLinhas);
};

// A value with the pattern "00".
QString valor(int v);
// The text of the file, line by line with CR LF.
QString texto(const Registro& r);
// Writes the file whole (a temporary file renamed into place); false with
// the reason in *erro.
bool gravar(const QString& caminho, const Registro& r, QString* erro = nullptr);

// What the reader takes from a file.
struct Lido {
    std::array<std::uint32_t, kPalavras> cabecalho{};   // unsigned
    std::vector<std::array<int, kCanais>> amostras;     // 6400 rows
    bool marcaValida() const { return cabecalho[kMarca1] == 20 && cabecalho[kMarca1 + 1] == 32; }
};
// GrandeDemais: the file is far larger than a record can be; the user has
// been told.
enum class ErroLeitura { Nenhum, Abrir, FimDoArquivo, GrandeDemais };
// A record is about 540 KB.
constexpr qint64 kMaxBytes = 4 << 20;
// Reads the values in order across line ends (blanks and commas separate
// them): 60 header words, then exactly 6400 rows; anything after is ignored.
std::optional<Lido> ler(const QString& caminho, ErroLeitura* erro = nullptr);
std::optional<Lido> lerTexto(const QString& texto);

} // namespace OscillographyFile
