/*
 * Builds and drives the logging-variable chooser: twelve check boxes in a two-column grid and an
 * interval box. caixas() pairs each box with a LogVarFlags member pointer, so loading and OK go
 * through one table in both directions. Loading checks a box when its flag equals 1. OK writes 1
 * or 0 to every flag, stores the interval and closes. An interval that is not a positive finite
 * number stores nothing and leaves the focus in the box.
 */
#include "app/frmdvr.h"

#include "core/conv.h"
#include "platform/dialogs.h"
#include "platform/locale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

frmDvr::frmDvr(ProgramState& st, const QString& name) : Screen(st, name)
{
    statusBar()->hide();
    auto* central = new QWidget(this);
    auto* raiz = new QVBoxLayout(central);

    fraVar = new QGroupBox(QStringLiteral("Variavel"), central);
    fraVar->setObjectName(QStringLiteral("fraVar"));
    auto* grade = new QGridLayout(fraVar);
    // These are addresses of the member pointers, so one loop can both create each box and store
    // it in its named field.
    QCheckBox** caixas[12] = {&Check1, &Check2, &Check3, &Check4, &Check5,  &Check6,
                              &Check7, &Check8, &Check9, &Check10, &Check11, &Check12};
    const char* projeto[12] = {"Corrente",          "Tensão de fase",      "Tensão de linha",
                               "Potência ativa",    "Potência reativa",    "Potência aparente",
                               "Angulo",            "Cos Phi",             "Frequência",
                               "Demanda de corrente", "Demanda de potência", "Energia"};
    for (int i = 0; i < 12; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(projeto[i]), fraVar);
        c->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        // Six rows per column: boxes 1 to 6 fill column 0 and boxes 7 to 12 fill column 1. For
        // example, Check8 (i = 7) lands at row 1, column 1.
        grade->addWidget(c, i % 6, i / 6);
        *caixas[i] = c;
    }

    fraTmp = new QGroupBox(QStringLiteral("Tempo entre amostras"), central);
    fraTmp->setObjectName(QStringLiteral("fraTmp"));
    auto* lTmp = new QHBoxLayout(fraTmp);
    Text1 = new QLineEdit(QStringLiteral("1"), fraTmp);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label1 = new QLabel(QStringLiteral("min"), fraTmp);
    Label1->setObjectName(QStringLiteral("Label1"));
    lTmp->addWidget(Text1);
    lTmp->addWidget(Label1);
    lTmp->addStretch(1);

    cmdOk = new QPushButton(QStringLiteral("OK"), central);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdOk);
    raiz->addWidget(fraVar);
    raiz->addWidget(fraTmp);
    raiz->addLayout(botoes);
    setCentralWidget(central);
}

QList<QPair<QCheckBox*, Valor LogVarFlags::*>> frmDvr::caixas() const
{
    // The angle box comes before the power-factor box on the dialog.
    return {{Check1, &LogVarFlags::gHstI},    {Check2, &LogVarFlags::gHstU},   {Check3, &LogVarFlags::gHstUL},
            {Check4, &LogVarFlags::gHstP},    {Check5, &LogVarFlags::gHstQ},   {Check6, &LogVarFlags::gHstS},
            {Check7, &LogVarFlags::gHstAng},  {Check8, &LogVarFlags::gHstFP},  {Check9, &LogVarFlags::gHstFrq},
            {Check10, &LogVarFlags::gHstDI},  {Check11, &LogVarFlags::gHstDP}, {Check12, &LogVarFlags::gHstE}};
}

void frmDvr::carregar()
{
    ProgramState& st = estado();
    // Every text is looked up in the translation table by key and replaces the design text set in
    // the constructor.
    auto t = [&st](const char* key) { return st.texto(QString::fromLatin1(key)); };
    setWindowTitle(t("Msg141"));
    fraVar->setTitle(t("Msg108"));
    Check1->setText(t("Msg034"));
    Check2->setText(t("Msg035"));
    Check3->setText(t("Msg036"));
    Check4->setText(t("Msg031"));
    Check5->setText(t("Msg032"));
    Check6->setText(t("Msg033"));
    Check7->setText(t("Msg050"));
    // Check8 keeps "Cos Phi" in every language.
    Check9->setText(t("Msg037"));
    Check10->setText(t("Msg144"));
    Check11->setText(t("Msg145"));
    Check12->setText(t("Msg146"));
    fraTmp->setTitle(t("Msg147"));

    // st is bound as its LogVarFlags part, so the member pointers from caixas() can be applied to
    // it.
    LogVarFlags& flags = st;
    for (const auto& [caixa, flag] : caixas())
        caixa->setChecked(flags.*flag == 1);
    // Shown in the form it is read back in ("." as the decimal point).
    Text1->setText(st.gHstTmp.isUnset() ? QStringLiteral("1") : Valor(st.gHstTmp.toNumber()).toText());
}

void frmDvr::cmdOkClick()
{
    // Returns at once while fechando() reports true, so nothing is stored then.
    if (fechando())
        return;
    ProgramState& st = estado();
    // The number the text begins with, "." as the decimal point, and the
    // user's decimal separator too ("0,05" where that is ","). The history
    // logs sample with this period, so it must be above 0.
    QString texto = Text1->text();
    // For example, with "," as the user's separator, "0,05" becomes "0.05" and reads as 0.05. A
    // text already written with "." is left as it is.
    const QChar decimal = decimalSeparatorOf(userLocale());
    if (decimal != QLatin1Char('.'))
        texto.replace(decimal, QLatin1Char('.'));
    const double intervalo = conv::val(texto);
    // Written as !(x > 0) so that NaN fails as well. Zero, negative values and infinity are
    // refused with the message box.
    if (!(intervalo > 0) || !std::isfinite(intervalo)) {
        DialogService::instance().msgBox(st.texto(QStringLiteral("Msg086")), MsgButtons::OK, MsgIcon::Exclamation,
                                         st.texto(QStringLiteral("Msg082")), this);
        Text1->setFocus();
        Text1->selectAll();
        return;
    }
    LogVarFlags& flags = st;
    // All twelve flags are rewritten, with cleared boxes as 0, before the interval is stored.
    for (const auto& [caixa, flag] : caixas())
        flags.*flag = caixa->isChecked() ? 1 : 0;
    // The parsed double is stored, not the text, so "0,5" and "0.5" both end up as 0.5.
    st.gHstTmp = intervalo;
    close();
}
