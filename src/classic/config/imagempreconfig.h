#pragma once
// The default configuration-memory images that the pre-configuration writes
// into a new classic instrument, and the frames of a pre-configuration run.
//
// There are five images: PUX96, PUX144, ROQ30/50 (one image for both models),
// ROQ60 and KAV (one image for the KAV and the KAV G3). An image is an ordered
// list of blocks of 64 bytes, each written by one function-69 request. Every
// image covers 0x0000..0x01BF and 0x0400..0x047F (PUX144) or 0x04BF; the
// ROQ60 image also 0x0300..0x03BF and the KAV image 0x0300..0x03FF.
//
// The personalised fields (primary, secondary and calibration voltage, voltage
// decimals, product number and its copy, address, serial number, date of
// manufacture) are written after the image; the image values there never stay.
//
// No widget here: the screen frmPrCf01 sends what this builds.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ImagemPreConfig {

enum class Imagem { PUX96, PUX144, ROQ3050, ROQ60, KAV };

// The seven models of the pre-configuration screen, in the order of its options.
enum class Modelo { PUX96 = 0, PUX144, ROQ30, ROQ50, ROQ60, KAV, KAVG3 };
constexpr int kModelos = 7;

struct Bloco {
    int inicio = 0;                        // start address in the configuration memory
    std::array<std::uint8_t, 64> bytes{};
    // The request without its leading address, as a request text:
    // ",69,<start high>,<start low>,00,64,<64 values>".
    QString texto() const;
};

// The blocks of an image, in the order they are written.
const std::vector<Bloco>& blocos(Imagem imagem);

// The model's image, product number (its instrument type code) and caption.
Imagem imagemDoModelo(Modelo m);
int numeroProduto(Modelo m);
QString legendaModelo(Modelo m);
// The ROQ60, KAV and KAV G3 also reset their mass and event memories and get
// their clock set.
bool temMemoriaERelogio(Modelo m);

// ---- the run

// The values a run personalises. A (address 1..255), S (serial 0..65535), P, Y
// and M are whole numbers that fit their frames; V is the calibration voltage
// (254, 127 or 63) and D its number of decimals.
struct Personalizacao {
    int endereco = 1;
    int serie = 0;
    int produto = 0;
    int ano = 0;
    int mes = 1;
};

// What a typed value was refused for.
enum class Recusa { Nenhuma, Endereco, Serie };
// Reads the typed address and serial number as their leading numbers and
// checks that they fit their frames: the address a whole number 1..255 (never
// 0, the broadcast address), the serial number a whole number 0..65535.
Recusa verificar(const QString& endereco, const QString& serie, int* a, int* s);

// One frame of a run, without the address byte in front and without CRC.
struct Quadro {
    QByteArray dados;      // function and data
    int resposta = 8;      // reply length awaited; 0 for none
    int pausaTiques = 2;   // pause ticks of 500 ms between sending and the reply
    QString nome;          // where a run that stops here stopped
};

// The whole run of a model, image to apply, in order; V and D as they stand
// when the run starts. The screen builds the personalisation frames again with
// the voltage chosen at the moment each is sent (quadrosPersonalizacao).
std::vector<Quadro> quadrosImagem(Modelo m);
// Mass-memory and event-memory reset and the clock (ROQ60, KAV, KAV G3).
std::vector<Quadro> quadrosMemoriaERelogio(const QDateTime& agora);
// The eight personalisation frames (and the PUX96's second decimals frame).
std::vector<Quadro> quadrosPersonalizacao(Modelo m, const Personalizacao& p, int v, int d);
// Energy counters cleared, then apply.
Quadro quadroEnergia();
Quadro quadroAplicar();

// The calibration voltage options: V and its decimals D.
struct Tensao {
    int v;
    int d;
    const char* legenda;
};
const std::array<Tensao, 3>& tensoes();

} // namespace ImagemPreConfig
