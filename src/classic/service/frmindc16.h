#pragma once
// " KAV144  Indicação": the live readings of a KAV144 once a second
// (registers 100 to 199), scaled with the meter's scale registers (77 to 89)
// read once at load together with its identification (configuration memory
// from 69). A reading that gets no answer leaves the values shown and says
// so in the status bar.
//
// The same window carries the guided test against a calibrator: "Iniciar
// Relatório" starts it, each "Próximo ponto do Relatório" advances it (set
// the calibrator, check, record, next point), five points at most; the
// check compares phases 1 to 3 after every reading and a point passes only
// when a check after a good reading found it in tolerance. At the end the
// report is saved to a text file chosen in a save dialog; a report that was
// not saved says so. A report needs the secondary values: without them it
// does not start.
//
// Each exchange blocks the screen for up to 1.5 s without taking input.
// "Fechar" closes the screen after the next reading. The main window is
// disabled while the screen is open.
#include "app/screen.h"
#include "classic/service/grandezaskav.h"
#include "classic/service/relatoriokav.h"
#include "core/valor.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class ClockTimer;

class frmIndC16 : public Screen {
    Q_OBJECT
public:
    explicit frmIndC16(ProgramState& st);

    QGroupBox* Picture1 = nullptr;
    QGroupBox* Picture2 = nullptr;
    QGroupBox* Picture3 = nullptr;
    QGroupBox* Picture4 = nullptr;
    QGroupBox* Picture5 = nullptr;
    QGroupBox* Picture6 = nullptr;
    QLabel* Picture8 = nullptr;   // exchange lamp
    QLineEdit* Text1 = nullptr;   // calibrator voltage
    QLineEdit* Text2 = nullptr;   // calibrator current
    QLineEdit* Text3 = nullptr;   // calibrator angle
    QLineEdit* Text4 = nullptr;   // report title
    QLineEdit* Text5 = nullptr;   // inspector
    QLineEdit* Text6 = nullptr;   // customer
    QLabel* Label7 = nullptr;     // messages
    QPushButton* cmdRel = nullptr;
    QPushButton* Command2 = nullptr;   // "Fechar"
    ClockTimer* tmrTimer2 = nullptr;

    // A label by its design name ("lblUf(1)", "lblIdf_01(4)", ...).
    QLabel* rotulo(const QString& nome) const { return rotulos_.value(nome); }

    // Screen state.
    int mFechar = 0;
    GrandezasKav::Escalas mEscalas;
    Valor mUNom, mINom, mPNom, mUSec, mISec;
    QString mPfxU, mPfxI;
    double mVlr = 0;
    // Test state.
    int mPasso = 0;
    int mPonto = 0;
    RelatorioKav::Ponto mFrc{1, 1, 0};
    int mVerif = 0;
    int mForaTol = 0;
    QStringList mTxtPonto;
    QList<QStringList> mTxtRel;

    void tmrTimer2_Timer();
    // The configuration read of the load; false when the scale read failed.
    bool Ler_Conf();
    // One reading and its display; false when no answer came.
    bool Ler_Var();
    // The quantity text of the last good reading (also sets mVlr).
    QString Ler_Variavel(const QString& nome, int fase);
    void cmdRel_Click();
    void Verificar(bool leituraBoa);
    // Writes the report; false when nothing was written.
    bool Salvar();

protected:
    void carregar() override;

private:
    QLabel* novoRotulo(const QString& nome, const QString& texto, QWidget* pai);
    void cor(QWidget* w, const QColor& c);
    void mostrarValores();
    void passoAjustar();

    QHash<QString, QLabel*> rotulos_;
    QByteArray ultima_;   // the last good reading
};
