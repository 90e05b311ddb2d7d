#pragma once
// The calibration report file of one instrument and the network check's
// settings file, without widgets.
//
// Report file: 30 lines of comma-separated items, CR LF, Windows-1252:
//   1      serial number, catalogue code, model (texts), 2, 3
//   2..28  27 rows of five values (references and deviations in percent)
//   29     technician, calibrator (texts), date #yyyy-mm-dd#, duration (text), 1
//   30     customer, order number (texts), nominal voltage, nominal current,
//          accuracy class (text)
// Texts are quoted, numbers written with "." in the shortest digits that
// read back to the same value, a value that is unset as nothing. A reader
// takes the first item as the serial number, passes over the other four
// items of line 1 and takes the next 135 items as the rows.
//
// Settings file "RltRd.cnf": one line of five quoted items: technician,
// customer, calibrator, catalogue code, report folder.
#include "app/calibreport.h"
#include "core/valor.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace arquivorelatorio {

// The report table of one slot: items 0 to 9 of test points 1 to 20
// (index 0 of the points unused).
using TabelaSlot = std::array<std::array<Valor, 21>, 10>;
using Linhas = std::array<std::array<Valor, CalibReport::kPontos>, CalibReport::kLinhas>;

// The 27 rows of a slot's report, in file order.
Linhas linhas(const TabelaSlot& t);

struct Cabecalho {
    QString nrSerie;
    QString codigo;
    QString modelo;
    QString tecnico;
    QString calibrador;
    QDate data;
    QString duracao;
    QString cliente;
    QString op;
    double UNominal = 0;
    double INominal = 0;
    Valor classe;   // unset when no class was chosen
};

// The file as it is written.
QByteArray conteudo(const Cabecalho& c, const Linhas& l);

// The name the save dialog proposes: "Rlt_", the serial number read as a
// number in short form (a blank for the sign, no leading zeros), ".dat".
QString nomeProposto(const QString& nrSerie);
extern const QString kFiltro;

// The largest report file read: a report is a few thousand items.
inline constexpr qint64 kMaxBytes = 1 << 20;

// Reads a report by the reading rule; none when the text holds fewer items
// than the record needs.
std::optional<CalibReport> ler(const QString& texto);

// A value as the report sheet shows it: reference currents "####0.000",
// other references "####0.0", deviations "0.00" and " %"; a text as it is,
// unset as nothing.
QString textoFolha(const Valor& v, int linha);

// ------------------------------------------------------------ settings file

struct Configuracao {
    QString tecnico;
    QString cliente;
    QString calibrador;
    QString codigo;
    QString pasta;
};
// What a read found: the items read in order (0 to 5) and their values.
struct ConfiguracaoLida {
    int itens = 0;
    Configuracao c;
};
constexpr const char* kNomeConfiguracao = "RltRd.cnf";
ConfiguracaoLida lerConfiguracao(const QString& caminho);
bool gravarConfiguracao(const QString& caminho, const Configuracao& c, QString* erro);

} // namespace arquivorelatorio
