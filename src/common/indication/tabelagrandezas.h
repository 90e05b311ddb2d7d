#pragma once
// The measured-value decoding of the ROQ300 indication screens: the scale
// state a scale read refreshes, and the quantity table that turns a quantity
// name and a phase into its text.
#include <QAnyStringView>
#include <QByteArray>
#include <QChar>
#include <QString>
#include <array>

// The scale state of one indication screen.
struct EscalaTela {
    int mDecI = 0, mDecU = 0, mDecP = 0;        // decimals
    double mFtI = 1, mFtU = 1, mFtP = 1;        // value per count
    QString mUnI, mUnU, mUnP;                   // unit prefix texts (" _", " k", " M")

    // Takes the reply to the scale read (registers 77..89, 31 bytes).
    void lerCnf(const QByteArray& resposta);
    // The prefix text of a power unit exponent: none for an exponent other
    // than 0, 3 or 6, as before the first scale read.
    static QString prefixoPotencia(int expoente);
};

// The phasor inputs the lookup keeps, phases 1..3 (index 0 unused): raw
// counts of the phase voltages and currents, angles in degrees.
struct EntradasFasor {
    std::array<double, 4> mModU{}, mModI{}, mAngU{}, mAngI{};
};

namespace TabelaGrandezas {

// The text of a value with d decimals ("0", "0.0", "0.00", "0.000"; halves
// away from zero); empty for decimals outside 0..3.
QString texto(double valor, int decimais, QChar separador);

struct Leitura {
    bool achou = false;   // the name is in the table
    int bruto = 0;        // the register word
    double valor = 0;     // bruto x value per count
    int decimais = 0;
    QString texto;        // formatted, or empty
};

// Looks a quantity up in the reply in the buffer: "UTHD" and "ITHD" in the
// reply of the block 156..175, every other name in that of 100..199.
// Fills the phasor inputs when given.
Leitura ler(QAnyStringView nome, int fase, const QByteArray& resposta, const EscalaTela& e, QChar separador,
            EntradasFasor* fasor = nullptr);

// The literal factor of the distortion values (not exactly 100 / 16384).
inline constexpr double kFatorThd = 0.006103515;

} // namespace TabelaGrandezas
