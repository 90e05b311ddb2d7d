#pragma once
// The decoding of the ROQ300 variable table: 46 quantities from the reply to
// the read of registers 100..168 (143 bytes), each in single precision with
// its display and log patterns, the capacitive or inductive mark of the
// angles, and the history columns of the twelve groups.
#include "app/logvarflags.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace TabelaVariaveis {

enum class Grupo { I, U, UL, P, Q, S, FP, Ang, Frq, DI, DP, E, Nenhum };

struct Escalas {
    double escI = 16384, escU = 16384, escP = 16384;   // values of txtEscI, txtEscU, txtEscP
};

struct Quantidade {
    const char* rotulo;   // the value label
    QString texto;        // display text
    QString textoLog;     // log text
    Grupo grupo;
    float valor;
};

// The 46 quantities in decoding order.
std::vector<Quantidade> decodificar(const QByteArray& resposta, const Escalas& e, QChar decimal);

// The capacitive or inductive mark of an angle in degrees; empty when none
// of the ranges holds (the label keeps its text).
QString marca(float phi);

bool grupoAtivo(Grupo g, const LogVarFlags& f);

// The history header titles of the chosen groups (without "Data", "Hora").
// comUnidades false: before any decoded reply (no unit texts).
QStringList titulos(const LogVarFlags& f, bool comUnidades);

// The log fields of a row: the quantities of the chosen groups, in order.
QStringList campos(const std::vector<Quantidade>& q, const LogVarFlags& f);

// Lines 1 to 4 of the history file.
QStringList identificacao();

} // namespace TabelaVariaveis
