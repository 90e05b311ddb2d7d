#pragma once
// The logic of the factory values screens of the 1 KB instruments: their
// header layouts and calibration-voltage presets, the fixed factory blocks,
// the overlay of the typed fields on a file image, the comparison of two
// images and the count of bad bytes in a verified write.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace Fabrica1K {

// The header layouts: at 0x02C (firmware revision 10 and later) and the
// older one at 0x030; the PUX96 G3's header lies at 0x02C too, with its
// calibration words in tenths of a volt and hundredths of an ampere and its
// own presets.
enum class Cabecalho { Novo, Antigo, Pux };
int enderecoCabecalho(Cabecalho c);

// The captions of the field rows (words 0 to 13) and header rows (0 to 13;
// the rows without caption are empty), and the design texts of their boxes.
const QStringList& rotulosCampos();
const QStringList& textosCampos();
QStringList rotulosCabecalho(Cabecalho c);
QStringList textosCabecalho(Cabecalho c);
// The header boxes that take the PC's month and year at load.
std::pair<int, int> caixasMesAno(Cabecalho c);

// A calibration-voltage preset: the field boxes it sets (index, text) and the
// header boxes it sets. `correnteCal` is the value of header box 2 (the
// calibration current × 1000) of the newer header, for its power word.
struct Preset {
    std::vector<std::pair<int, QString>> campos;
    std::vector<std::pair<int, QString>> cabecalho;
};
// option 0 "300 V", 1 "150 V", 2 "80 V". The PUX96 G3's three options set
// the same 254 V values.
Preset preset(Cabecalho c, int opcao, double correnteCal);

// A typed field or header value: a whole number 0 to 65535 (blanks around it
// allowed); anything else none.
std::optional<int> palavraDigitada(const QString& texto);

// The three fixed factory blocks of "Pre Configurar": 128 bytes at 0x000,
// 0x080 and 0x380. The block at 0x000 carries the product number at 0x036
// (388 the ROQ300's, 403 the PUX96 G3's).
struct Bloco {
    int endereco;
    QByteArray bytes;
};
const std::vector<Bloco>& blocosFabrica();
std::vector<Bloco> blocosFabrica(int produto);
inline constexpr int kProdutoFabrica = 0x036;

// The typed field words over image addresses 0x010.., the header words over
// the header's addresses; the PUX96 G3 takes only the header words from the
// serial number on (H4 to H12), every other byte from the file.
void sobrepor(QByteArray& imagem, const std::vector<int>& campos, const std::vector<int>& cabecalho, Cabecalho c);
inline constexpr int kPrimeiraSobrepostaPux = 4;

// "Comparar": the differing addresses outside 0x0A0..0x100, at most 21, as
// the lines Str(a) TAB Str(instrument) TAB Str(file) CR LF, then
// "Fim da comparação".
struct Comparacao {
    QString texto;
    int nrDif = 0;
};
Comparacao comparar(const QByteArray& arquivo, const QByteArray& instrumento);
inline constexpr int kMaxDiferencas = 21;

// The positions where a read-back of 8 bytes differs from what was written.
int bytesRuins(const QByteArray& escritos, const QByteArray& lidos);
// Limits of the verified write: a block with more bad bytes than this ends
// it, and so does a total of corrections above kMaxCorrecoes.
inline constexpr int kMaxRuinsPorBloco = 2;
inline constexpr int kMaxCorrecoes = 200;

} // namespace Fabrica1K
