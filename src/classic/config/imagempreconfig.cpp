/*
 * Builds the frames of a pre-configuration run. Five memory images are each built, on the first
 * call to blocos, in a 0x04C0-byte Memoria preset to 255. configuracao writes the fields they
 * share, each image builder adds its own records, and every image is then cut into 64-byte blocks.
 * quadrosImagem turns each block into a write frame named by its position and start address.
 * Separate builders return the mass and event reset and clock frames, the personalisation frames,
 * the energy-counter clear and the apply frame. Small helpers map a model to its image, product
 * number and caption, and check the typed address and serial.
 */
#include "classic/config/imagempreconfig.h"

#include "core/conv.h"

#include <cmath>
#include <initializer_list>

namespace ImagemPreConfig {

namespace {

// The configuration memory up to 0x04BF, as an image leaves it; bytes that
// the image does not give hold 255.
struct Memoria {
    // Bytes 0 to 0x04BF, which is 1216 bytes. The highest block start, 0x0480, ends exactly at the
    // last byte.
    std::array<std::uint8_t, 0x04C0> b;
    Memoria() { b.fill(255); }
    // Writes consecutive bytes from addr, keeping the low 8 bits of each value.
    void put(int addr, const std::vector<int>& v)
    {
        for (int x : v)
            b[std::size_t(addr++)] = std::uint8_t(x);
    }
    void fill(int from, int to, int v)
    {
        for (int i = from; i <= to; ++i)
            b[std::size_t(i)] = std::uint8_t(v);
    }
    void text(int addr, const char* s)
    {
        for (; *s; ++s)
            b[std::size_t(addr++)] = std::uint8_t(*s);
    }
    // The high byte goes first: 4095 is written as 15, 255.
    void word(int addr, int v) { put(addr, {(v >> 8) & 0xFF, v & 0xFF}); }
    // Copies the 64 bytes from inicio, so inicio + 63 must stay below 0x04C0.
    Bloco bloco(int inicio) const
    {
        Bloco k;
        k.inicio = inicio;
        for (int i = 0; i < 64; ++i)
            k.bytes[std::size_t(i)] = b[std::size_t(inicio + i)];
        return k;
    }
};

// What tells the images apart in the configuration area.
using Bytes = std::vector<int>;

// Filled by positional brace initialisation in pux96, pux144 and camposRoq, so reordering the
// fields would silently shift every image.
struct Campos {
    Bytes ee0;                  // EE 0..15
    int w46;                    // the three words at EE 46..51
    Bytes ee58;                 // EE 58..60 primary current
    int ee64, ee65, ee75;
    Bytes ee77, ee83_88, ee89, ee101, ee103;
    int ee123;
    Bytes ee126;                // mode codes of displays 1..3
    int ee134, ee135, ee160;
    Bytes lista1, lista2, lista3;   // EE 161..190
    int passos;                 // EE 192
    const char* textoLoop;      // EE 193..208
    bool ajustesAnalogicos;     // EE 224, 233, 237
    int ee240, ee243;
    Bytes ee246_248;
    int ee255;
    Bytes loop1, loop2, loop3;  // display loops
    bool pux96;                 // the PUX96's current offsets and EE 0x0136..0x0138
    Bytes fase;                 // phase compensation of phases 1..3
};

// These three lists are shared by the PUX144 image and every ROQ-based image.
const Bytes kListaA1{1, 5, 31, 20, 9, 15, 24, 34, 35, 39};
const Bytes kListaA2{2, 6, 28, 21, 10, 16, 27, 14, 25, 26};
const Bytes kListaA3{3, 7, 29, 22, 11, 17, 19, 32, 33, 40};

// Int24Chip values of the metering-chip calibration block: the current and
// voltage gains of every phase, and the current offsets of the PUX96.
const int kGanho[3][3] = {{209, 57, 75}, {209, 195, 83}, {209, 238, 194}};
const int kOffsetIPux96[3][3] = {{0, 4, 232}, {0, 4, 184}, {0, 8, 93}};

// Writes the part of the image that all five images share, at fixed offsets. Bytes that no put or
// fill reaches keep the 255 set by Memoria.
void configuracao(Memoria& m, const Campos& c)
{
    // Identification and adjustment area, EE 0..57.
    m.put(0, c.ee0);
    m.fill(16, 33, 0);
    // Six words of 4095 fill EE 34 to 45.
    for (int i = 0; i < 6; ++i)
        m.word(34 + 2 * i, 4095);
    // For example, 4790 is written three times as 18, 182, filling EE 46 to 51.
    for (int i = 0; i < 3; ++i)
        m.word(46 + 2 * i, c.w46);
    // Configuration fields, EE 58..255.
    m.put(58, c.ee58);
    m.put(61, {0, 254, 0});
    m.put(64, {c.ee64, c.ee65});
    m.put(67, {95, 95, 0, 5, 0, 0, 254, 0, c.ee75, 1});
    m.put(77, c.ee77);
    m.put(79, {0, 254, 0, 1});
    m.put(83, c.ee83_88);
    m.put(89, c.ee89);
    m.put(101, c.ee101);
    m.put(103, c.ee103);
    m.put(108, {1, 1});
    // The same value fills EE 123, 124 and 125.
    m.put(123, {c.ee123, c.ee123, c.ee123});
    m.put(126, c.ee126);
    m.put(129, {1, 2, 3});
    m.put(134, {c.ee134, c.ee135, 6});
    m.fill(137, 154, 0);
    m.put(155, {7, 8, 0, 85, 170, c.ee160});
    m.put(161, c.lista1);
    m.put(171, c.lista2);
    m.put(181, c.lista3);
    m.put(191, {0, c.passos});
    // No terminator is written. Every image passes exactly 16 characters, which fill EE 193 to
    // 208.
    m.text(193, c.textoLoop);
    // When this is false, EE 224, 233 and 237 keep the preset 255.
    if (c.ajustesAnalogicos) {
        m.put(224, {233});
        m.put(233, {128});
        m.put(237, {0});
    }
    m.put(239, {1, c.ee240, 1});
    m.put(243, {c.ee243, 0, 0});
    m.put(246, c.ee246_248);
    m.put(255, {c.ee255});

    // Metering-chip calibration block, 0x0100..0x013F.
    for (int f = 0; f < 3; ++f) {
        if (c.pux96)
            m.put(0x0100 + 3 * f, {kOffsetIPux96[f][0], kOffsetIPux96[f][1], kOffsetIPux96[f][2]});
        else
            m.put(0x0100 + 3 * f, {0, 0, 0});
        m.put(0x0109 + 3 * f, {254, 0, 0});   // current DC offsets, negative
        m.put(0x0112 + 3 * f, {0, 0, 0});     // voltage AC offsets
        m.put(0x011B + 3 * f, {0, 0, 0});     // voltage DC offsets
        m.put(0x0124 + 3 * f, {kGanho[f][0], kGanho[f][1], kGanho[f][2]});   // current gains
        m.put(0x012D + 3 * f, {kGanho[f][0], kGanho[f][1], kGanho[f][2]});   // voltage gains
    }
    if (c.pux96)
        m.put(0x0136, {255, 255, 255});
    else
        m.put(0x0136, {128, 0, 0});
    // Only the first byte of each triple at 0x0139, 0x013C and 0x013F is written, so the other two
    // keep 255.
    for (int f = 0; f < 3; ++f)
        m.put(0x0139 + 3 * f, {c.fase[std::size_t(f)]});

    // Display loops.
    m.put(336, c.loop1);
    // Each loop takes 15 bytes: 336 to 350, 356 to 370 and 376 to 390.
    m.put(356, c.loop2);
    m.put(376, c.loop3);
}

void registroSaida(Memoria& m, int saida, const Bytes& v)
{
    // Each output has a 16-byte record. Output 1 starts at 0x0410 and output 4 at 0x0440.
    m.put(0x0400 + 16 * saida, v);
}

Memoria pux96()
{
    Memoria m;
    configuracao(m, Campos{
        {0, 32, 130, 9, 0, 0, 3, 195, 0, 1, 0, 0, 255, 255, 255, 255},
        4790, {0, 5, 0}, 2, 0, 1,
        {1, 136}, {1, 0, 100, 7, 210, 2}, {3, 195, 0, 0, 0, 0, 0, 168, 0, 0, 0, 0}, {255, 255}, {3, 232, 0},
        5, {0, 0, 0}, 255, 16, 1,
        {47, 50, 49, 48, 51, 20, 15, 9, 5, 1}, {40, 40, 40, 40, 40, 21, 16, 10, 6, 2},
        {26, 24, 19, 27, 30, 22, 17, 11, 7, 3},
        15, "                ", false, 255, 1, {0, 0, 255}, 255,
        {47, 53, 34, 58, 50, 49, 48, 20, 15, 9, 56, 55, 54, 31, 1},
        {40, 40, 14, 40, 40, 40, 40, 21, 16, 10, 40, 40, 40, 28, 2},
        {26, 44, 52, 57, 24, 19, 27, 22, 17, 11, 7, 6, 5, 29, 3},
        true, {240, 228, 236}});
    // 0x0400..0x0408: one byte, then 255s, as in the other images.
    m.put(0x0400, {64});
    m.put(0x0409, {170});
    for (int s = 1; s <= 4; ++s)
        registroSaida(m, s, {112, 0, 0, 57, 153, 6, 102, 0, 0, 0, 0, 0, 163, 0, 0, 0});
    m.put(0x0450, {105, 174, 105, 174, 105, 170, 127, 255, 127, 127, 127, 214,
                   0, 0, 0, 0, 0, 0, 137, 97, 159, 133, 0, 0});
    // Three 13-byte records lie back to back from 0x0478.
    for (int r : {0x0478, 0x0485, 0x0492})
        m.put(r, {1, 11, 184, 0, 0, 0, 0, 0, 0, 0, 0, 11, 184});
    m.put(0x04A1, {5, 220, 5, 220, 5, 220, 200});
    return m;
}

Memoria pux144()
{
    Memoria m;
    configuracao(m, Campos{
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255},
        4000, {0, 5, 0}, 3, 1, 255,
        {1, 135}, {1, 0, 1, 7, 210, 3}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {255, 255}, {0, 1, 0},
        1, {0, 0, 0}, 255, 0, 1,
        kListaA1, kListaA2, kListaA3,
        12, "    FREQUENCIA  ", false, 255, 1, {0, 0, 255}, 255,
        {1, 5, 31, 20, 9, 15, 24, 34, 35, 39, 44, 41, 0, 0, 0},
        {2, 6, 28, 21, 10, 16, 27, 14, 25, 26, 45, 42, 0, 0, 0},
        {3, 7, 29, 22, 11, 17, 19, 32, 33, 40, 46, 43, 0, 0, 0},
        false, {250, 252, 0}});
    // PUX144 leaves 0x0400 at 255 and has no 0x0480 block to send.
    m.put(0x0409, {170});
    m.put(0x0450, {127, 255, 64, 11, 64, 3, 127, 255, 26, 79, 127, 255});
    return m;
}

// Shared by the ROQ30, ROQ50 and ROQ60 images, and used as the starting point for KAV.
Campos camposRoq()
{
    return Campos{
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 134, 0},
        4000, {0, 5, 0}, 3, 1, 255,
        {1, 130}, {64, 2, 56, 7, 211, 12}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 129}, {0, 1, 0},
        2, {5, 6, 7}, 84, 16, 0,
        kListaA1, kListaA2, kListaA3,
        15, "   FREQUENCIA   ", true, 0, 85, {1, 0, 0}, 247,
        {1, 3, 5, 7, 31, 29, 20, 22, 9, 11, 15, 17, 39, 34, 44},
        {2, 40, 6, 40, 28, 40, 21, 24, 10, 27, 16, 19, 26, 14, 40},
        {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40},
        false, {208, 218, 220}};
}

void saidasRoq(Memoria& m, int variavel)
{
    // 0x0400 gets 55 only for 112, the ROQ 30/50 case; KAV passes 0 and gets 0.
    m.put(0x0400, {variavel == 112 ? 55 : 0});
    m.put(0x0409, {170});
    registroSaida(m, 1, {variavel, 0, 0, 51, 51, 12, 204, 0, 1, 0, 0, 0, 81, 1, 0, 163});
    registroSaida(m, 2, {variavel, 0, 0, 32, 0, 6, 102, 0, 1, 0, 0, 0, 163, 1, 0, 163});
}

// Mass-memory list at 0x04AF: interval, count, registers, then 0 up to 0x04BF.
void memoriaMassa(Memoria& m, const Bytes& registros)
{
    // Clearing first zeroes any bytes an earlier, longer list left behind. At most 15 registers
    // fit between 0x04B1 and 0x04BF.
    m.fill(0x04AF, 0x04BF, 0);
    m.put(0x04AF, {15, int(registros.size())});
    m.put(0x04B1, registros);
}

const Bytes kMassa12{106, 107, 108, 100, 101, 102, 110, 111, 112, 113, 117, 146};

Memoria roq3050()
{
    Memoria m;
    configuracao(m, camposRoq());
    saidasRoq(m, 112);
    m.put(0x0450, {127, 255, 77, 60, 77, 86, 127, 255, 75, 198, 127, 255});
    // 0x04A7 and 0x04A8 are written here, and the rest of 0x04A9 to 0x04AE keeps 255.
    m.put(0x04A7, {100, 0});
    memoriaMassa(m, {100, 101, 102, 106, 107, 108, 113});
    return m;
}

struct Evento {
    int variavel, funcao, setPoint, histerese;
};
struct PassoSinal {
    int variavel, funcao, t1, t2, t3, s, h, r;
};

void eventos(Memoria& m, int ativos, std::initializer_list<Evento> ev)
{
    // The second byte is ativos, which need not equal the number of records: roq60 writes 3 with
    // twelve records.
    m.put(0x0300, {0, ativos});
    // Six-byte records: variable, function, then set point and hysteresis as high-byte-first
    // words. Twelve records end at 0x034A.
    int a = 0x0302;
    for (const Evento& e : ev) {
        m.put(a, {e.variavel, e.funcao});
        m.word(a + 2, e.setPoint);
        m.word(a + 4, e.histerese);
        a += 6;
    }
}

void sinalizacao(Memoria& m, int ativos, std::initializer_list<PassoSinal> ps)
{
    // Fourteen-byte records: variable, function, then six words. KAV's eight records end at
    // 0x03F2, which is why its image also sends the 0x03C0 block.
    m.put(0x0380, {0, ativos});
    int a = 0x0382;
    for (const PassoSinal& p : ps) {
        m.put(a, {p.variavel, p.funcao});
        int w = a + 2;
        for (int v : {p.t1, p.t2, p.t3, p.s, p.h, p.r}) {
            m.word(w, v);
            w += 2;
        }
        a += 14;
    }
}

Memoria roq60()
{
    // Starts from the ROQ 30/50 image, then replaces its 7-register mass list with 12 registers.
    Memoria m = roq3050();
    memoriaMassa(m, kMassa12);
    eventos(m, 3, {{100, 1, 14835, 129}, {101, 1, 14835, 129}, {102, 1, 14835, 129},
                   {100, 2, 5805, 64}, {101, 2, 5805, 64}, {102, 2, 5805, 64},
                   {100, 1, 7095, 64}, {101, 1, 7095, 64}, {102, 1, 7095, 64},
                   {100, 2, 5160, 64}, {101, 2, 5160, 64}, {102, 2, 5160, 64}});
    sinalizacao(m, 2, {{106, 43, 1, 1, 1, 3276, 327, 0}, {100, 43, 1, 1, 1, 645, 64, 0}});
    return m;
}

Memoria kav()
{
    Memoria m;
    Campos c = camposRoq();
    c.ee0 = {0, 0, 0, 0, 0, 0, 1, 201, 0, 84, 0, 0, 1, 1, 134, 0};
    c.ee58 = {79, 254, 140};
    c.ee77 = {1, 145};
    c.ee83_88 = {1, 0, 1, 7, 214, 2};
    c.ee101 = {1, 145};
    c.ee123 = 5;
    c.ee126 = {0, 0, 0};
    c.ee160 = 1;
    c.passos = 13;
    c.ee240 = 1;
    c.ee243 = 1;
    c.loop1 = {1, 5, 31, 20, 9, 15, 24, 34, 35, 39, 44, 41, 49, 0, 0};
    c.loop2 = {2, 6, 28, 21, 10, 16, 27, 14, 25, 26, 45, 42, 48, 0, 0};
    c.loop3 = {3, 7, 29, 22, 11, 17, 19, 32, 33, 40, 46, 43, 40, 0, 0};
    c.fase = {224, 222, 220};
    configuracao(m, c);
    saidasRoq(m, 0);
    // Overwrites 0x0400 to 0x0409 after saidasRoq, replacing the 0 and 170 it wrote.
    m.put(0x0400, {0, 0, 224, 2, 0, 152, 255, 255, 255, 170});
    for (int s = 3; s <= 4; ++s) {
        // Only the first two bytes of records 3 and 4 are written, at 0x0430 and 0x0440.
        registroSaida(m, s, {0, 0});
    }
    m.put(0x0450, {46, 249, 48, 28, 60, 77, 86, 127, 128, 0, 23, 81});
    m.put(0x0480, {64});
    m.put(0x04A7, {100, 0, 0});
    memoriaMassa(m, kMassa12);
    eventos(m, 0, {{100, 1, 7740, 64}, {126, 1, 9830, 32}, {100, 2, 7417, 64}, {105, 1, 7708, 37},
                   {104, 1, 7708, 37}, {103, 1, 7708, 37}, {101, 1, 7740, 64}, {102, 1, 7740, 64},
                   {101, 2, 7417, 64}, {102, 2, 7417, 64}, {103, 2, 7448, 37}, {104, 2, 7448, 37},
                   {105, 2, 7448, 37}, {106, 1, 0, 0}});
    sinalizacao(m, 4, {{100, 28, 200, 0, 0, 0, 0, 0}, {100, 44, 200, 0, 0, 0, 0, 0},
                       {100, 60, 200, 0, 0, 0, 0, 0}, {100, 76, 200, 0, 0, 0, 0, 0},
                       {106, 17, 0, 0, 0, 3276, 327, 0}, {107, 33, 0, 0, 0, 3276, 327, 0},
                       {108, 49, 0, 0, 0, 3276, 327, 0}, {100, 65, 0, 0, 0, 3276, 64, 0}});
    return m;
}

std::vector<Bloco> criar(Imagem imagem)
{
    // These seven blocks cover the EE fields, the calibration block and the display loops, 0x0000
    // to 0x01BF. Every image sends them first.
    static const int base[] = {0x0000, 0x0040, 0x0080, 0x00C0, 0x0100, 0x0140, 0x0180};
    auto com = [](std::initializer_list<int> resto) {
        std::vector<int> v(std::begin(base), std::end(base));
        v.insert(v.end(), resto.begin(), resto.end());
        return v;
    };
    // Blocks come out in list order, so 0x0400 and later are sent before the event area at 0x0300.
    auto blocosDe = [](const Memoria& m, const std::vector<int>& inicios) {
        std::vector<Bloco> out;
        for (int a : inicios)
            out.push_back(m.bloco(a));
        return out;
    };
    switch (imagem) {
    case Imagem::PUX96:
        // 10 blocks for PUX96 and ROQ 30/50, 9 for PUX144, 13 for ROQ60 and 14 for KAV.
        return blocosDe(pux96(), com({0x0400, 0x0440, 0x0480}));
    case Imagem::PUX144:
        return blocosDe(pux144(), com({0x0400, 0x0440}));
    case Imagem::ROQ3050:
        return blocosDe(roq3050(), com({0x0400, 0x0440, 0x0480}));
    case Imagem::ROQ60:
        return blocosDe(roq60(), com({0x0400, 0x0440, 0x0480, 0x0300, 0x0340, 0x0380}));
    case Imagem::KAV:
        return blocosDe(kav(), com({0x0400, 0x0440, 0x0480, 0x0300, 0x0340, 0x0380, 0x03C0}));
    }
    // Reached only for a value outside the enum, and then no blocks are returned.
    return {};
}

QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray out;
    for (int x : v)
        out.append(char(std::uint8_t(x)));
    return out;
}

} // namespace

QString Bloco::texto() const
{
    // For example, inicio 0x0440 gives ",69,4,64,00,64," followed by the 64 comma-separated byte
    // values.
    QString t = QStringLiteral(",69,%1,%2,00,64,").arg(inicio >> 8).arg(inicio & 0xFF);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            t += QLatin1Char(',');
        t += QString::number(bytes[i]);
    }
    return t;
}

const std::vector<Bloco>& blocos(Imagem imagem)
{
    // All five images are built once, on the first call. The array is indexed by int(imagem), so
    // its order must match the Imagem enum.
    static const std::array<std::vector<Bloco>, 5> todas{criar(Imagem::PUX96), criar(Imagem::PUX144),
                                                         criar(Imagem::ROQ3050), criar(Imagem::ROQ60),
                                                         criar(Imagem::KAV)};
    return todas[std::size_t(imagem)];
}

Imagem imagemDoModelo(Modelo m)
{
    switch (m) {
    case Modelo::PUX96: return Imagem::PUX96;
    case Modelo::PUX144: return Imagem::PUX144;
    case Modelo::ROQ30:
    case Modelo::ROQ50: return Imagem::ROQ3050;
    case Modelo::ROQ60: return Imagem::ROQ60;
    case Modelo::KAV:
    case Modelo::KAVG3: return Imagem::KAV;
    }
    // Reached only for a value outside the enum.
    return Imagem::PUX96;
}

int numeroProduto(Modelo m)
{
    // Indexed by int(m), so the order must match Modelo: PUX96 gives 392 and KAVG3 gives 401.
    static const int p[kModelos] = {392, 391, 385, 386, 387, 400, 401};
    return p[int(m)];
}

QString legendaModelo(Modelo m)
{
    static const char* const l[kModelos] = {"PUX 96", "PUX 144", "ROQ 30", "ROQ 50", "ROQ 60", "KAV ", "KAV G3"};
    return QString::fromLatin1(l[int(m)]);
}

bool temMemoriaERelogio(Modelo m)
{
    // These three models have mass and event memories and a clock, so their runs send three extra
    // frames.
    return m == Modelo::ROQ60 || m == Modelo::KAV || m == Modelo::KAVG3;
}

const std::array<Tensao, 3>& tensoes()
{
    // Voltage and decimals go together: 63 V uses 2 decimals, the others 1.
    static const std::array<Tensao, 3> t{{{254, 1, "254 V"}, {127, 1, "127 V"}, {63, 2, "63 V"}}};
    return t;
}

Recusa verificar(const QString& endereco, const QString& serie, int* a, int* s)
{
    const double va = conv::val(endereco);
    // The address is checked first, so when both values are bad only Endereco is reported. "12.5"
    // is refused as not whole.
    if (va < 1 || va > 255 || va != std::floor(va))
        return Recusa::Endereco;
    const double vs = conv::val(serie);
    if (vs < 0 || vs > 65535 || vs != std::floor(vs))
        return Recusa::Serie;
    // The outputs are written only when both values pass, and null pointers are skipped.
    if (a)
        *a = int(va);
    if (s)
        *s = int(vs);
    return Recusa::Nenhuma;
}

std::vector<Quadro> quadrosImagem(Modelo m)
{
    std::vector<Quadro> out;
    const auto& bs = blocos(imagemDoModelo(m));
    for (std::size_t i = 0; i < bs.size(); ++i) {
        const Bloco& b = bs[i];
        // Five header bytes and 64 data bytes make 69 bytes per frame, before the address byte
        // that enviar adds.
        QByteArray d = bytes({69, b.inicio >> 8, b.inicio & 0xFF, 0, 64});
        for (std::uint8_t x : b.bytes)
            d.append(char(x));
        const QString inicio = QString::number(b.inicio, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        // For PUX96 the eighth frame is named "bloco 8 de 10 da imagem (endereço 0x0400)".
        out.push_back({d, 8, 2,
                       QStringLiteral("bloco %1 de %2 da imagem (endereço 0x%3)").arg(i + 1).arg(bs.size()).arg(inicio)});
    }
    return out;
}

std::vector<Quadro> quadrosMemoriaERelogio(const QDateTime& agora)
{
    const QDate d = agora.date();
    const QTime t = agora.time();
    const int ano = d.year();
    // The clock frame carries one 0 byte after the 14 bytes its count announces.
    return {
        {bytes({65, 4}), 6, 2, QStringLiteral("reset da memória de massa")},
        {bytes({65, 7}), 6, 2, QStringLiteral("reset da memória de eventos")},
        {bytes({16, 0, 170, 0, 7, 14, 0, t.second(), 0, t.minute(), 0, t.hour(), 0, d.day(), 0, d.month(), 0, 0,
                ano / 256, ano % 256, 0}),
         8, 0, QStringLiteral("relógio")},
    };
}

std::vector<Quadro> quadrosPersonalizacao(Modelo m, const Personalizacao& p, int v, int d)
{
    std::vector<Quadro> out{
        {bytes({69, 0, 84, 0, 5, p.serie >> 8, p.serie & 0xFF, p.ano >> 8, p.ano & 0xFF, p.mes}), 8, 2,
         QStringLiteral("número de série e data de fabricação")},
        {bytes({69, 0, 101, 0, 2, p.produto >> 8, p.produto & 0xFF}), 8, 2, QStringLiteral("número do produto (cópia)")},
        {bytes({69, 0, 77, 0, 2, p.produto >> 8, p.produto & 0xFF}), 8, 2, QStringLiteral("número do produto")},
        {bytes({69, 0, 83, 0, 1, p.endereco & 0xFF}), 8, 2, QStringLiteral("endereço do instrumento")},
        {bytes({69, 0, 79, 0, 3, 0, v, 0}), 8, 2, QStringLiteral("tensão de calibração")},
        {bytes({69, 0, 61, 0, 3, 0, v, 0}), 8, 2, QStringLiteral("tensão primária")},
        {bytes({69, 0, 72, 0, 3, 0, v, 0}), 8, 2, QStringLiteral("tensão secundária")},
        {bytes({69, 0, 65, 0, 1, d}), 8, 2, QStringLiteral("decimais da tensão")},
    };
    // For PUX96 a ninth frame writes 0 decimals after d has been written, so the last value
    // written to EE 65 is 0.
    if (m == Modelo::PUX96)
        out.push_back({bytes({69, 0, 65, 0, 1, 0}), 8, 2, QStringLiteral("decimais da tensão (PUX 96)")});
    return out;
}

Quadro quadroEnergia()
{
    // Registers 127..138 cleared: byte count 24, and one 0 byte more after them.
    QByteArray d = bytes({16, 0, 127, 0, 12, 24});
    // Together with the six header bytes, the frame is 31 bytes long.
    d.append(QByteArray(25, '\0'));
    return {d, 8, 2, QStringLiteral("contadores de energia")};
}

Quadro quadroAplicar()
{
    // This frame has no pause ticks.
    return {bytes({72, 0}), 0, 10, QStringLiteral("aplicar a configuração")};
}

} // namespace ImagemPreConfig
