#pragma once
// The history log of the ROQ300 indication screens (and of the indication
// screens built on them): the header of the chosen groups and the values of
// a row, by quantity name, on an IndicationHistoryFile. One row per poll:
// each row begins with the line end of the one before, so line 2 is empty
// and the last row has no line end.
#include "app/indicationhistoryfile.h"
#include "app/logvarflags.h"
#include "common/indication/tabelagrandezas.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace HistoricoIndicacao {

// The header fields after "Data" and "Hora".
QStringList cabecalho(const LogVarFlags& f, const EscalaTela& e);

// The value fields of a row; valor(nome, fase) gives a quantity's text.
QStringList valores(const LogVarFlags& f, const std::function<QString(const QString&, int)>& valor);

} // namespace HistoricoIndicacao

class LogIndicacao {
public:
    bool ativo() const { return arq_.isOpen(); }
    IndicationHistoryFile& arquivo() { return arq_; }

    // Asks for the file, shows its path, then creates it and writes the
    // header. A cancelled dialog changes nothing; a file that cannot be
    // created or written is named in one message and no log runs. True when
    // a log runs. The groups chosen when the header is written are those of
    // every row of this log, so rows and header keep the same columns
    // whatever the chooser is set to later.
    bool iniciar(QWidget* pai, const LogVarFlags& f, const EscalaTela& e);
    const LogVarFlags& grupos() const { return grupos_; }
    void fechar() { arq_.fechar(); }

    // The date and time of the next row (taken right after the main read).
    void inicioLinha(const QDateTime& quando) { quando_ = quando; }
    // Writes the row in one write. A write that fails ends the log with one
    // message; false then.
    bool linha(QWidget* pai, const QStringList& valores);

private:
    void falhou(QWidget* pai, const QString& caminho);
    IndicationHistoryFile arq_;
    LogVarFlags grupos_;
    QDateTime quando_;
};
