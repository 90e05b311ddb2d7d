#pragma once
// The files of the sag/swell readers.
//
// SagSwellBinaryFile ("*.adc" of "Ler Sag Swell 4"): header bytes 0 to 118
// (with the marker 20, 31), the records of 12 bytes, then one 0 byte; a file
// without records (a new instrument's) is the header and two 0 bytes, 121
// bytes.
//
// SagSwellFile (".adc" with the marker, ".osc" without): text, 12 byte values
// a line in 14-column print zones, each at least two digits ("07", "255"):
// 10 header lines (bytes 0 to 119), then one line per record; CR LF line ends.
//
// SagSwellListFile "YQCntArqSag.txt": the list of instruments of "Ler Sag
// Swell 4" in item-file form: the count, "Arquivo de Gerenciamento de Sag
// Sewll", "Rev 0.1", then address, file and tag per instrument.
//
// Files are written whole, to a temporary name put in place at the end.
// Readers give the header and whole records, or the reason they cannot; the
// text files' values may also be separated by commas.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace SagSwell {

struct Conteudo {
    QByteArray cabecalho;                 // 120 bytes
    std::vector<QByteArray> registros;    // 12 bytes each
};

// A read that failed says why (empty for a file that could not be opened).
struct Falha {
    QString motivo;
};

} // namespace SagSwell

namespace SagSwellBinaryFile {
bool gravar(const QString& caminho, const QByteArray& cabecalho, const std::vector<QByteArray>& registros,
            QString* erro = nullptr);
// The records the header announces (event words read unsigned, whole records);
// "Arquivo invalido" without the marker.
std::optional<SagSwell::Conteudo> ler(const QString& caminho, QString* erro = nullptr);
} // namespace SagSwellBinaryFile

namespace SagSwellFile {
QByteArray texto(const QByteArray& cabecalho, const std::vector<QByteArray>& registros);
bool gravar(const QString& caminho, const QByteArray& cabecalho, const std::vector<QByteArray>& registros,
            QString* erro = nullptr);
// With `exigirMarcador` a file without the marker is refused as invalid.
std::optional<SagSwell::Conteudo> ler(const QString& caminho, bool exigirMarcador, QString* erro = nullptr);
std::optional<SagSwell::Conteudo> lerTexto(const QByteArray& texto, bool exigirMarcador, QString* erro = nullptr);
} // namespace SagSwellFile

namespace SagSwellListFile {
inline const char* const kNome = "YQCntArqSag.txt";
struct Instrumento {
    double endereco = 0;
    QString arquivo;
    QString tag;
};
struct Lista {
    QString titulo = QStringLiteral("Arquivo de Gerenciamento de Sag Sewll");
    QString revisao = QStringLiteral("Rev 0.1");
    std::vector<Instrumento> itens;
};
QByteArray texto(const Lista& l);
bool gravar(const QString& caminho, const Lista& l, QString* erro = nullptr);
// A missing file is created with the count 0.
std::optional<Lista> ler(const QString& caminho, QString* erro = nullptr);
} // namespace SagSwellListFile
