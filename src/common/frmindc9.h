#pragma once
// The history indication screen: the live readings of one classic instrument,
// polled every 500 ms, and their history log. "Definir" opens the logging
// chooser, "Iniciar" starts a log (save dialog, the instrument's
// identification, the header), "Finalizar" ends it; the poll tick carries
// out each request. A row is written at the start and then at the first poll
// after each logging interval, counted in 600 ms ticks since the screen
// opened.
//
// The columns of a log are those chosen when it started: the header and
// every row of one log have the same fields ("Definir" applies from the next
// start). A row is written whole or not at all.
#include "app/indicationhistoryfile.h"
#include "common/telaindclassica.h"

#include <QAction>
#include <QMenu>
#include <array>

class frmIndC9 : public TelaIndClassica {
    Q_OBJECT
public:
    explicit frmIndC9(ProgramState& st);

    int PedidoDefinir = 0;
    int PedidoIniciar = 0;
    int PedidoFinalizar = 0;
    int ContaIntervalo = 0;
    int IntervaloVencido = 0;
    int EstadoLinha = 0;   // 0 no log open, 1 a row is due, 2 the row of this interval is written
    // Unit texts of the header: current, voltage, active, reactive, apparent
    // power, active and reactive energy; cleared at each opening.
    std::array<QString, 7> UnidadesCab;
    decodclassico::Escala escala;
    decodclassico::FatorEscala FatorEscala;

    ClockTimer* tmrTimer3 = nullptr;   // the logging interval, 600 ms
    QMenu* mnuArq = nullptr;           // "Histórico"
    QAction* mnuCnfa = nullptr;        // "Definir"
    QAction* mnuInc = nullptr;         // "Iniciar"
    QAction* mnuFnl = nullptr;         // "Finalizar"

    QChar SeparadorLista() const { return arquivo_.separador(); }
    const IndicationHistoryFile& arquivo() const { return arquivo_; }

    void LerVar();
    // Starts a history: file, identification, header.
    void IncHst();
    void tmrTimer3_Timer();

    // The header fields for a choice of groups and the unit texts.
    static QStringList cabecalho(const std::array<bool, decodclassico::kGruposHst>& grupos,
                                 const std::array<QString, 7>& unidades);
    // The identification lines of a reply to the read of 50 configuration bytes from 69.
    static QStringList identificacao(const QByteArray& resposta);

protected:
    // A screen of this kind under another name.
    frmIndC9(ProgramState& st, const QString& nome);
    void carregarTela() override;
    void tick() override;
    void aoFechar() override;

private:
    enum class Cnf { Lida, SemLinhas, Fechando, FalhaGravacao };
    Cnf LerCnf();
    void fecharHistorico();
    void avisoArquivo(const QString& texto);
    std::array<bool, decodclassico::kGruposHst> gruposEscolhidos() const;

    IndicationHistoryFile arquivo_;
    QString nomeArquivo_;   // the name chosen last in the save dialog
    std::array<bool, decodclassico::kGruposHst> gruposLog_{};   // the columns of the open log
};
