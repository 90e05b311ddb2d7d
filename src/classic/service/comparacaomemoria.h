#pragma once
// Comparing the first 1280 bytes of two classic instruments' configuration
// memories: the block reads (function 67, 64 bytes each, 20 blocks) and the
// list of differing addresses.
//
// A list line: page (address / 256) and offset (address % 256), three digits
// each, two blanks between; two TABs; the source byte; a TAB; the test byte;
// CR LF. A byte never read (its block got no answer) prints as "---" and is
// never taken as equal to anything, so a failed block always shows.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace ComparacaoMemoria {

constexpr int kTamanho = 1280;
constexpr int kBloco = 64;
constexpr int kBlocos = kTamanho / kBloco;
constexpr int kResposta = 5 + kBloco;
constexpr int kLimite = 200;   // the list stops at the difference after this many

// A unit's memory as read: unread positions hold no value.
using Imagem = std::array<std::optional<std::uint8_t>, kTamanho>;

int inicioBloco(int bloco);   // 256 * page + offset, in ascending order
// "a,67,page,offset,00,64".
QString pedido(int endereco, int bloco);
// Stores the 64 data bytes of a block reply (data from byte 3).
void guardar(Imagem& img, int bloco, const QByteArray& resposta);

// "001  044" for address 300.
QString textoEndereco(int endereco);

struct Resultado {
    QString lista;            // the lines
    int diferencas = 0;       // lines listed
    QString ultimoEndereco;   // address text of the last line (empty when none)
    bool parou = false;       // stopped after the 201st line
    bool confere = false;     // both images complete and nothing listed
};
Resultado comparar(const Imagem& fonte, const Imagem& teste);

// A typed unit address taken to the nearest whole number (a half to the even
// one); nullopt outside 1 to 255.
std::optional<int> enderecoDigitado(const QString& texto);

} // namespace ComparacaoMemoria
