#pragma once
// The scale record of the memory readers: per-count factors, decimals and
// unit texts of the logged quantities, filled from the classic scale
// registers 80 to 148 that the reader asks for before each read-out.
//
// 16384 counts are the nominal value (register / 10^decimals); the unit
// exponent goes into the unit text ("kA" rather than "A"), not the factor.
// A unit whose exponent or energy code is outside the table keeps the text it
// had. Every member is empty (0, "") until the first good read.
#include "core/valor.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

#include "app/massmemory/registromassa.h"

struct ReaderScale {
    double FtI = 0;    // current per count
    double FtU = 0;    // phase voltage per count
    double FtUL = 0;   // line voltage per count (1.73205 x FtU)
    double FtP = 0;    // power per count of one phase
    double FtPT = 0;   // power per count of the three-phase totals (FtP x register 89)
    int DecI = 0, DecU = 0, DecP = 0;
    QString UnI, UnU, UnP, UnQ, UnS;   // current, voltage, active, reactive, apparent
    QString UnEP, UnEQ;                // active and reactive energy
};

// How the words of the scale block are read: in the instrument's own format
// (register 94: 1 two's complement, else sign and magnitude; 94 itself is read
// as sign and magnitude), or always two's complement.
enum class FormatoEscala { Registro94, Comp2 };

// The energy unit texts of an energy field code ("kWh"/"kvarh" for 1 to 4,
// "MWh"/"Mvarh" for 5 to 7, "GWh"/"Gvarh" for 8); none for another code.
std::optional<std::pair<QString, QString>> unidadesEnergia(int codigo);

// Decodes a reply to the read of registers 80..148 into the record. The energy
// field code (register 97) is stored in gCpEng only when it is one the
// instruments define (1 to 8).
void decodificarEscala(const QByteArray& resposta, FormatoEscala formato, ReaderScale& escala, Valor& gCpEng);

// The scale read: the request for registers 80..148 to `endereco` and the
// 143-byte reply. False when no good reply came; then nothing changes.
bool lerEscala(const MemoriaMassa::Troca& troca, int endereco, FormatoEscala formato, ReaderScale& escala,
               Valor& gCpEng);
