#pragma once
// What the port dialogs (the main port dialog and the modem's) share: the
// byte formats a line may use, the probe of whether a port opens, and the
// refusal of a choice.
#include "core/valor.h"

#include <QString>
#include <array>

class QWidget;
struct ProgramState;

namespace EscolhaPorta {

// Parity, data and stop bits of the settings text, in the dialogs' order.
inline constexpr std::array<const char*, 4> kFormatosByte{"n,8,2", "e,8,1", "o,8,1", "n,8,1"};

// The index of `formato` in kFormatosByte, or -1.
int indiceFormato(const Valor& formato);

// Whether port n opens with the settings (it is closed again at once).
bool abre(int porta, const QString& parametros);

// A choice the dialog refuses: the port counts as not configured
// (gPrtCnf 0) and the box says why.
void recusar(ProgramState& st, QWidget* pai, const QString& texto);

} // namespace EscolhaPorta
