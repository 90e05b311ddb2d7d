#pragma once
// The analog outputs of the KAV SA on the shared analog output screen: the
// 53 variables (codes 100..126 at positions 0..26, 139..164 at 27..52; the
// energies have no entry), their groups with the range captions and counts
// per unit from the scale registers 77..89 (16384 counts are the nominal),
// and the typed start and end values (either decimal mark, "-" anywhere).
#include "common/saidaanalogica.h"

namespace SaidaAnalogicaKav {

const SaidaAnalogica::Perfil& perfil();

inline constexpr int kVariaveis = 53;
const std::vector<QString>& textos();
int codigo(int posicao);
int posicao(int codigo);   // 0 for a code without an entry
// registros: words of registers 77, 78, ... (at least 13).
SaidaAnalogica::Escala escala(int posicao, const std::vector<int>& registros);
// floor(value x counts per unit); start -32768..32767, end 0..32767.
std::optional<int> contasGrandeza(const QString& texto, double fator, bool inicio);

} // namespace SaidaAnalogicaKav
