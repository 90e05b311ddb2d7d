#pragma once
// The display loop of a classic instrument, without widgets: up to 15 steps,
// each naming a display code for displays 1, 2 and 3, and a loop text of at
// most 16 characters; what the loop editor checks and writes.
#include "app/configimage.h"
#include "classic/displays/displayfixo.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace LoopDisplay {

inline constexpr int kPassos = 15;           // steps the classic instruments use
inline constexpr int kCaracteresTexto = 16;

// The loop text check: an empty text is passed over, a longer one or one
// holding a character outside the allowed set is refused.
enum class Checagem { Vazio, Aceito, Longo, Invalido };
Checagem checarTexto(const QString& texto);
// Digits, the letters a-z and A-Z, the space, the carriage return and
// , . + - < > * / _ = & ? % $ # ! ' "
bool caracterPermitido(QChar c);
inline constexpr const char* kMsgLongo = "Número de caracteres invalido";
inline constexpr const char* kMsgInvalido = "Caracter invalido";
inline constexpr const char* kTituloErro = "Erro";

// The 16 text bytes: the characters' codes, blanks after the end.
QByteArray bytesTexto(const QString& texto);

// How many stored steps the editor loads: the count when it is a whole
// number from 0 to 14 (never set counts as 0), otherwise all 15.
int passosACarregar(const Valor& gLpNrEtp);

// The ten frames of a loop write, in order with their ticks: the step count,
// steps 1 to 15 of displays 1, 2 and 3 and the text, to RAM, then the same
// to the configuration memory.
std::vector<DisplayFixo::Quadro> sequenciaEscrita(std::uint8_t endereco, int passos, const LoopDisplayTable& loop,
                                                  const QString& texto);

} // namespace LoopDisplay
