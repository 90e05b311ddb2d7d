#pragma once
// The scales of the classic table editors: what a set point typed in
// engineering units is in counts, and back.
//
// An editor reads the scale registers 80..148 when it opens and keeps unit
// texts, per-count factors and nominal values of its own (16384 counts = the
// nominal value). The variable of an entry picks its factor, decimals, unit
// and set-point range out of them by its scale group.
#include "app/scaleset.h"
#include "classic/codvariavel.h"

#include <QString>

struct ProgramState;

struct EditorScaleSet {
    QString UnI, UnU, UnP, UnQ, UnS;   // unit texts ("A"/"kA", "V"/"kV", "W"/"kW"/"MW", ...)
    double DecU = 0;                   // decimals of voltages (register 84)
    double DecP = 0;                   // decimals of powers (register 87)
    double FtI = 0, FtU = 0, FtUL = 0, FtP = 0;       // value per count
    double NomI = 0, NomU = 0, NomUL = 0, NomP = 0;   // nominal values

    // The shared scale set and decimals of the configuration image as a
    // record (unset fields read 0 and the empty text); nominal values 0.
    static EditorScaleSet doEstado(const ProgramState& st);
    // Writes the unit texts, factors and decimals back into the shared ones.
    void paraEstado(ProgramState& st) const;
};

// Fills the record from the scale registers, with the decimals of currents
// `decI` (register 81). Unit exponents outside the table leave that
// quantity's texts as they were; a result that is not a finite number leaves
// its field as it was.
void calcularEscalaEditor(const RegistrosEscala& r, EditorScaleSet& e);

// The most decimals the editors' value texts show.
inline constexpr int kMaxDecimaisValor = 4;

// What an editor knows about the variable of an entry.
struct PropriedadesVariavel {
    QString nome;          // short name; the code in decimal for a code that names nothing
    double fator = 1;      // value of one count
    int decimais = 0;      // 0 to kMaxDecimaisValor
    QString unidade;
    double minimo = 0;
    double maximo = 0;
};

// The short name of a code as the editors show it: its name, or the code in
// decimal for a code without one.
QString nomeVariavel(CodVariavel c);
// The properties of a code with the record's scales and the decimals of
// currents `decI`. A code without a scale group reads as raw counts: factor 1,
// no decimals, no unit, the range of a signed count. A decimal count the value
// texts cannot show (the configuration image may hold any number) is the
// nearest one they can; a fraction is dropped.
PropriedadesVariavel propriedadesVariavel(CodVariavel c, const EditorScaleSet& e, double decI);
