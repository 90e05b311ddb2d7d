/*
 * Builds the ROQ300's 1 KB configuration image and makes a simulated instrument behave as that
 * meter. imagem() lays the default byte pattern down first, then the three factory blocks, then
 * fixed fields and headers, so later writes override earlier ones. persona() installs the image
 * and registers and sets up two hooks. The apply hook tracks the applied image. The access hook
 * counts energy resets, corrupts selected configuration writes and restores write-protected bytes.
 * perfil() combines persona() with the service, measurement, oscillography and memory parts
 * according to the profile name.
 */
#include "sim/roq300.h"

#include "sim/roq300memoria.h"
#include "sim/roq300servico.h"
#include "sim/roq300medicoes.h"
#include "sim/roq300oscilografia.h"


namespace Roq300Sim {

namespace {

// Places in the 1 KB memory.
constexpr int kTamanho = 1024;
constexpr int kCampos = 0x010;
constexpr int kCabecalho = 0x02C;
constexpr int kCabecalhoAntigo = 0x030;
constexpr int kSerial1 = 0x0A6;
constexpr int kSerial2 = 0x0D0;
constexpr int kSerial3 = 0x0AA;
constexpr int kMassa = 0x3AF;
constexpr int kSagSwell = 0x3C0;
constexpr int kGatilhos = 0x3D0;
constexpr int kGatilhosBytes = 40;

// Each block is written as hex text, eight rows of 16 bytes (128 bytes); the spaces are removed
// before decoding.
const char* const kFabrica000 =
    "06 04 00 01 06 04 00 01 FF FF FF FF FF FF FF FF"
    "09 C4 00 01 00 C4 13 88 00 03 00 00 09 C4 00 01"
    "00 00 30 D4 00 01 00 00 00 03 00 01 00 03 FF FF"
    "00 01 00 07 07 D5 01 84 09 C4 00 32 00 00 00 00"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF"
    "00 FF 00 09 FF C9 00 46 00 0B FF CB 03 AC 03 A9"
    "03 9A 05 DF 06 1B 05 EC 3F 8B 60 9D 3F 8B DD CB"
    "3F 8E 23 B8 3F 2E 5F 8A 3F 27 A7 CC 3F 2C D4 3C";
const char* const kFabrica080 =
    "00 39 00 3A 00 3F 00 00 00 00 00 00 01 91 0F A0"
    "0F A0 0F A0 11 F4 FF FF FF FF FF FF FF FF FF FF"
    "12 34 56 78 FF FF 06 04 00 01 06 04 00 01 06 01"
    "00 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
    "FF FF FF FF FF 03 FF FF FF FF FF FF FF FF FF FF";
const char* const kFabrica380 =
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
    "3E 4A 42 A3 42 68 FF FF FF FF FF FF FF FF FF FF"
    "00 01 00 00 00 01 0E 7C 00 00 00 01 0E 7C 00 00"
    "00 01 0E 51 00 01 00 02 38 51 00 01 00 02 38 51"
    "00 01 00 02 38 51 00 04 21 47 01 00 00 05 21 47";

// Writes big-endian 16-bit words from inicio onward.
void palavras(QByteArray& img, int inicio, std::initializer_list<int> ws)
{
    int a = inicio;
    for (int w : ws) {
        img[a] = char(std::uint8_t(w >> 8));
        img[a + 1] = char(std::uint8_t(w & 0xFF));
        a += 2;
    }
}

// Writes the low 8 bits of each value.
void bytesEm(QByteArray& img, int inicio, std::initializer_list<int> bs)
{
    int a = inicio;
    for (int b : bs)
        img[a++] = char(std::uint8_t(b));
}

} // namespace

QByteArray blocoFabrica(int inicio)
{
    // Any start other than 0x000 and 0x080 yields the 0x380 block.
    const char* hex = inicio == 0x000 ? kFabrica000 : inicio == 0x080 ? kFabrica080 : kFabrica380;
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

QByteArray imagem(int revisao)
{
    QByteArray img(kTamanho, '\0');
    for (int i = 0; i < img.size(); ++i)
        img[i] = char(SimInstrument::defaultEepromByte(i));
    auto bloco = [&](int inicio, const char* hex) {
        const QByteArray b = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
        for (int i = 0; i < b.size(); ++i)
            img[inicio + i] = b[i];
    };
    bloco(0x000, kFabrica000);
    bloco(0x080, kFabrica080);
    bloco(0x380, kFabrica380);

    palavras(img, kCampos, {11500, 2, 300, 1000, 0, 0, 360, 1, 3, 3600, 2, 6, 3, 5});
    // Revision 10 and later has a word header at 0x2C. Earlier revisions have four raw bytes there
    // and their word header from 0x30.
    if (revisao >= 10) {
        palavras(img, kCabecalho, {30000, 51961, 5000, 4500, 1234, 6, 2025, 388, 0, 0, 1, 0, 0});
    } else {
        bytesEm(img, 0x02C, {0x75, 0x30, 0xCA, 0xF9});
        palavras(img, kCabecalhoAntigo, {1, 7, 2006, 388, 3000, 50, 0, 0, 0, 0, 0, 0, 0});
    }
    bytesEm(img, kSerial1, {6, 4, 0, 1});
    bytesEm(img, kSerial3, {5, 2, 0, 17});
    bytesEm(img, kSerial2, {5, 4, 1, 44});

    // Zeroes the 17 mass-memory bytes 0x3AF..0x3BF before setting the first seven, so nothing of
    // the default pattern remains between them.
    for (int a = kMassa; a < kSagSwell; ++a)
        img[a] = 0;
    bytesEm(img, kMassa, {15, 5, 106, 100, 127, 128, 129});
    palavras(img, kSagSwell, {16688, 20397});

    // The 40 trigger bytes are zeroed, the first 14 are set, and the last one (0x3F7) is set to 1.
    for (int a = kGatilhos; a < kGatilhos + kGatilhosBytes; ++a)
        img[a] = 0;
    bytesEm(img, kGatilhos, {0, 2, 0, 1, 0x02, 0x40, 0x4F, 0xAD, 3, 2, 0x01, 0x20, 0x24, 0x37});
    img[kGatilhos + 39] = 1;
    return img;
}

// Takes a snapshot of the current bytes. After every function 69 or 70 write covering them, the
// access hook puts these bytes back, so writes there do not stick.
void Estado::ignorarEscritas(const SimInstrument& inst, int inicio, int n)
{
    for (int a = inicio; a < inicio + n; ++a)
        fixos[a] = inst.eeprom()[a];
}

std::shared_ptr<Estado> persona(SimInstrument& inst, int revisao)
{
    auto e = std::make_shared<Estado>();
    inst.eeprom() = imagem(revisao);
    e->aplicada = inst.eeprom();

    inst.setReg(1, std::uint16_t(revisao & 0xFF));
    for (int r = 2; r <= 5; ++r)
        inst.setReg(r, 0);
    inst.setRegs(77, {0, 0, 0, 5000, 3, 0, 220, 0, 0, 3300, 0, 3, 1});
    inst.setReg(94, 1);
    inst.setReg(97, 5);

    inst.setApplyHook([e](SimInstrument& in) { e->aplicada = in.eeprom(); });
    // Only writes are examined. An energy reset is counted when a function-16 write covers
    // register 390 and that register reads 90 when the hook runs.
    inst.addAccessHook([e](SimInstrument& in, std::uint8_t fn, int start, int count, bool write) {
        if (!write)
            return;
        if (fn == 16 && start <= 390 && 390 < start + count && in.reg(390) == 90)
            ++e->resetsEnergia;
        if (fn != 69 && fn != 70)
            return;
        QByteArray& mem = in.eeprom();
        // Faults are keyed by the write's start address and apply only to 8-byte writes. The first
        // bytesRuins bytes, at most 8, are inverted, and vezes counts down. Example: bytesRuins 2
        // and vezes 1 flips the first two bytes of one such write (0x12 becomes 0xED), and later
        // writes land intact.
        auto d = e->defeitos.find(start);
        if (count == 8 && d != e->defeitos.end() && d->second.vezes > 0) {
            for (int k = 0; k < d->second.bytesRuins && k < 8; ++k)
                mem[start + k] = char(~std::uint8_t(mem[start + k]));
            --d->second.vezes;
        }
        // Fixed bytes are restored after any corruption, so they win over it as well.
        for (int a = start; a < start + count; ++a) {
            auto f = e->fixos.find(a);
            if (f != e->fixos.end())
                mem[a] = f->second;
        }
    });
    return e;
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    if (nome == QLatin1String("roq300")) {
        persona(inst, 10);
        auto sv = servico(inst, QDateTime::currentDateTime());
        sv->espelho = true;
        medicoes(inst);
        // The oscillography clock reads the service's absolute time, so the two agree.
        oscilografia(inst)->agora = [sv] { return sv->absolutoAgora(); };
        return true;
    }
    if (nome == QLatin1String("roq300-memoria")) {
        persona(inst, 10);
        servico(inst, QDateTime::currentDateTime());
        memoriaMassa(inst, QDateTime(QDate(2025, 6, 1), QTime(12, 0)));
        memoriaSagSwell(inst);
        return true;
    }
    if (nome == QLatin1String("roq300-sag-cheia")) {
        persona(inst, 10);
        servico(inst, QDateTime::currentDateTime());
        memoriaSagSwell(inst);
        encherSagSwell(inst);
        return true;
    }
    if (nome == QLatin1String("roq300-9")) {
        persona(inst, 9);
        servico(inst, QDateTime::currentDateTime())->espelho = true;
        medicoes(inst);
        return true;
    }
    return false;
}

} // namespace Roq300Sim
