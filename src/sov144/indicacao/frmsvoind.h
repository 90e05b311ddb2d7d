#pragma once
// " SVO144  Indicação": the live readings of one SOV144, polled every 500 ms
// (or the interval typed in Text1) with a waiting that blocks the window up
// to 1.5 s. frmSVOInd2 shows the three windings and the four analog inputs
// (registers 177..245); frmSVOInd1 the windings alone (221..245), its
// panels sharing the whole width. The lamp Picture5 is yellow during an
// exchange and white after it; without a reply every value reads "####".
//
// "Inicia Historico" creates a history file and writes its header line
// (the groups chosen in the logging chooser); no reading is written to it.
// It is disabled while the file is open. "Define Historico" does nothing.
// The main window is disabled while the screen is open.
#include "app/indicationhistoryfile.h"
#include "app/screen.h"
#include "sov144/indicacao/indicacaosov.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

class ClockTimer;

class frmSVOInd : public Screen {
    Q_OBJECT
public:
    QLineEdit* Text1 = nullptr;
    QFrame* Picture5 = nullptr;
    QPushButton* Command2 = nullptr;   // "Fechar"
    QPushButton* Command3 = nullptr;   // "Inicia Historico"
    QPushButton* Command4 = nullptr;   // "Define Historico"
    QPushButton* Command5 = nullptr;   // "Fechar Historico"
    ClockTimer* tmrTimer2 = nullptr;
    std::vector<QFrame*> paineis;      // Picture1, Picture4, Picture2 (, Picture6)

    // A label by its control name, e.g. "lblCl2Enr1(3)".
    QLabel* rotulo(const QString& nome) const { return rotulos_.value(nome); }

    void Ler_Var();
    bool IncHst();
    void Command5_Click();
    bool historicoAberto() const { return hst_.isOpen(); }
    int intervalo() const;

protected:
    frmSVOInd(ProgramState& st, const QString& nome, const IndicacaoSOV::Bloco& bloco);
    void carregar() override;
    void descarregar() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* novoRotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y, int w, int h,
                       const QColor& fundo, Qt::Alignment al, bool titulo = false);
    void atualizar();
    // A horizontal place or width of the design, in pixels.
    int hx(int twips) const;

    IndicacaoSOV::Bloco bloco_;
    QHash<QString, QLabel*> rotulos_;
    IndicationHistoryFile hst_;
    QString prefixo_;
    double escalaX_ = 1;
};

class frmSVOInd2 : public frmSVOInd {
    Q_OBJECT
public:
    explicit frmSVOInd2(ProgramState& st) : frmSVOInd(st, QStringLiteral("frmSVOInd2"), IndicacaoSOV::kComEntradas) {}
};

class frmSVOInd1 : public frmSVOInd {
    Q_OBJECT
public:
    explicit frmSVOInd1(ProgramState& st) : frmSVOInd(st, QStringLiteral("frmSVOInd1"), IndicacaoSOV::kSemEntradas) {}
};
