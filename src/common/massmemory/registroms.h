#pragma once
// The ROQ300's mass memory, its load profile, as the reader exports it.
//
// The memory is a ring of 65536 words. Registers 182 and 183 give the number
// of data words per record N (low byte of 182) and the write pointer P. A
// record is L = N + 4 words (at most 100): four time words (milliseconds
// since 1970, most significant first) and then one signed word per entry of
// the mass-memory list, an energy taking three (thousands, units, thousandths
// of its unit). Position k (1 the newest) starts at P - k x L modulo 65536;
// the positions offered run from 1 to Int(61439 / L).
//
// The scale comes from registers 80 to 148 (register 94 = 1: two's
// complement words, else sign and magnitude), the list from bytes 943 to 974
// of the configuration memory: byte 944 the count, the codes from 945.
#include "app/massmemory/registromassa.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace RegistroMS {

inline constexpr int kMaxTamanho = 100;
inline constexpr int kBytesStatus = 15;
inline constexpr int kBytesEscala = 143;
inline constexpr int kBytesLista = 37;
inline constexpr int kMaxEntradas = 28;

// The ring, its status and record requests are those of the mass-memory
// readers (MemoriaMassa); the ROQ300 adds the scale and list requests.
using MemoriaMassa::bytesRegistro;
using MemoriaMassa::pedidoRegistro;
inline QString pedidoStatus(int endereco) { return MemoriaMassa::pedidoInformacao(endereco); }
QString pedidoEscala(int endereco);
QString pedidoLista(int endereco);

struct Status : MemoriaMassa::Informacao {
    int L() const { return N + 4 > kMaxTamanho ? kMaxTamanho : N + 4; }
    static Status daResposta(const QByteArray& r) { return {MemoriaMassa::Informacao::daResposta(r)}; }
};

inline int posicaoMaxima(int L) { return MemoriaMassa::indiceMaximo(L); }
// The word address of position k.
inline int enderecoPosicao(int P, int k, int L) { return MemoriaMassa::enderecoRegistro(P, k, L); }

// The date "dd/mm/yyyy" and the time "hh:mm:ss" of the four time words.
struct Carimbo {
    QString data;
    QString hora;
};
Carimbo carimbo(const std::array<quint16, 4>& palavras);
// The time words of a record reply (bytes 4 to 11).
std::array<quint16, 4> palavrasTempo(const QByteArray& resposta);

// The scale set of the export.
struct Escala {
    double corrente = 0, tensao = 0, tensaoLinha = 0, potencia = 0, potenciaTotal = 0;
    int decCorrente = 0, decTensao = 0, decPotencia = 0;
    QString uCorrente, uTensao, uAtiva, uReativa, uAparente, uEnergiaAtiva, uEnergiaReativa;
    int cpEng = 0;   // register 97
    // Applies a reply to the read of registers 80 to 148; unit registers with
    // other values leave their texts as they were.
    void aplicar(const QByteArray& resposta);
};

// One column of the file.
struct Coluna {
    int codigo = 0;
    int palavra = 0;   // the record word it starts at (4 on)
    bool energia = false;
};

// The list of a reply to the read of bytes 943 to 974: its columns, or
// nullopt with the reason when the list cannot give a file (a count of 0 or
// above 28, an energy without its two companions).
std::optional<std::vector<Coluna>> colunas(const QByteArray& respostaLista, QString* erro = nullptr);
// Record words the columns take.
int palavrasColunas(const std::vector<Coluna>& cols);

// The short name of a variable code (U1N, I1, EPC, THD U1, ...), nullopt for
// a code that names no quantity.
std::optional<QString> nomeConhecido(int codigo);
// The short name, or "C" and the code.
QString nome(int codigo);
QString unidade(int codigo, const Escala& e);
// The value of a column from the record reply and its decimal count.
struct Valor {
    double valor = 0;
    int decimais = 0;
};
Valor valor(const Coluna& c, const QByteArray& resposta, const Escala& e);
// The value as text with the decimal separator; empty when its decimal count
// lies outside 0 to 3.
QString texto(const Valor& v, QChar separadorDecimal);

// Line 1 names and line 2 units (without "Data"/"Hora" and "_").
QStringList nomes(const std::vector<Coluna>& cols);
QStringList unidades(const std::vector<Coluna>& cols, const Escala& e);
// A row: date, time and one value per column.
QStringList linha(const std::vector<Coluna>& cols, const QByteArray& resposta, const Escala& e,
                  QChar separadorDecimal);

} // namespace RegistroMS
