/*
 * Builds the grid of reading frames for a measurement screen. Every frame and every named label is
 * kept by its object name, so that decoded writes (escrever) and translated captions (legendas)
 * can reach them by name. montar must run first, because escrever and legendas only find what
 * montar registered. Value and unit labels carry the names the decoder writes to. The caption
 * labels beside them are unnamed, so they are never written.
 */
#include "common/painelleituras.h"

#include "app/controles.h"
#include "app/programstate.h"

namespace {
// One row of a frame. nome is the shown caption, valor and unidade are the object names of the
// value and unit labels, and unidadeDesign is the unit label's first text.
struct Linha {
    QString nome;      // the name beside the value
    QString valor;     // value label
    QString unidade;   // unit label (empty: none)
    QString unidadeDesign;
};
} // namespace

QGroupBox* PainelLeituras::novoQuadro(QWidget* pai, const QString& nome, const QString& titulo)
{
    auto* q = controles::nomear(new QGroupBox(titulo, pai), nome);
    quadros_.insert(nome, q);
    return q;
}

QLabel* PainelLeituras::novoRotulo(QWidget* pai, const QString& nome, const QString& texto)
{
    // Only named labels are registered, so the unnamed caption labels cannot be reached through
    // rotulo() or escrever.
    auto* l = controles::rotulo(nome, texto, pai);
    if (!nome.isEmpty())
        rotulos_.insert(nome, l);
    return l;
}

QGridLayout* PainelLeituras::montar(QWidget* pai, const Opcoes& o)
{
    auto* grade = new QGridLayout;
    // bloco lays out one frame: the caption goes in column 0 when given, the right-aligned value
    // in column 1, and the unit label in column 2 when the row names one.
    auto bloco = [&](const QString& nomeQuadro, const QString& titulo, const QList<Linha>& linhas) {
        QGroupBox* q = novoQuadro(pai, nomeQuadro, titulo);
        auto* g = new QGridLayout(q);
        int row = 0;
        for (const Linha& l : linhas) {
            if (!l.nome.isEmpty())
                g->addWidget(novoRotulo(q, QString(), l.nome), row, 0);
            auto* v = novoRotulo(q, l.valor, QString());
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // With a unit, the value is sized by controles::valorTamanhoFixo with 80 so the unit
            // column lines up. Without one, it only gets a minimum width of 80 and stretches with
            // column 1.
            if (!l.unidade.isEmpty()) {
                controles::valorTamanhoFixo(v, 80);
                g->addWidget(v, row, 1, Qt::AlignRight | Qt::AlignVCenter);
                g->addWidget(novoRotulo(q, l.unidade, l.unidadeDesign), row, 2);
            } else {
                v->setMinimumWidth(80);
                g->addWidget(v, row, 1);
            }
            ++row;
        }
        g->setColumnStretch(1, 1);
        return q;
    };
    // tres makes three rows numbered 1 to 3: v "lblI" and u "lblGri" give value labels
    // lblI1..lblI3 and unit labels lblGri1..lblGri3. primeiraUnidade shifts only the unit numbers.
    auto tres = [](const char* n1, const char* n2, const char* n3, const char* v, const char* u,
                   int primeiraUnidade = 1) {
        const QString nomes[3] = {QString::fromLatin1(n1), QString::fromLatin1(n2), QString::fromLatin1(n3)};
        QList<Linha> l;
        for (int i = 0; i < 3; ++i)
            l.append({nomes[i], QStringLiteral("%1%2").arg(QLatin1String(v)).arg(i + 1),
                      QStringLiteral("%1%2").arg(QLatin1String(u)).arg(i + primeiraUnidade), QString()});
        return l;
    };

    // Rows 0 to 2 hold four frames each, in columns 0 to 3; row 3 holds the two energy frames,
    // each two columns wide.
    grade->addWidget(bloco("Frame4", QStringLiteral("Corrente"), tres("I1", "I2", "I3", "lblI", "lblGri")), 0, 0);
    grade->addWidget(bloco("Frame5", QStringLiteral("Tensão de Fase"), tres("U1", "U2", "U3", "lblU", "lblGru")), 0, 1);
    grade->addWidget(bloco("Frame3", QStringLiteral("Tensão de Linha"),
                           {{"U12", "lblU12", "lblGru4", ""}, {"U23", "lblU23", "lblGru5", ""},
                            {"U31", "lblU31", "lblGru6", ""}}), 0, 2);
    // The power-factor captions come from Opcoes::nomesFp, and each unit label starts with the
    // text "Deg".
    grade->addWidget(bloco("Frame6", QStringLiteral("Cos PHI"),
                           {{o.nomesFp[0], "lblC1", "lblGrPhi1", "Deg"}, {o.nomesFp[1], "lblC2", "lblGrPhi2", "Deg"},
                            {o.nomesFp[2], "lblC3", "lblGrPhi3", "Deg"}, {o.nomesFp[3], "lblCT", "lblGrPhit", "Deg"}}),
                     0, 3);
    grade->addWidget(bloco("Frame7", QStringLiteral("Potência Ativa"),
                           {{"P1", "lblP1", "lblGrp1", ""}, {"P2", "lblP2", "lblGrp2", ""},
                            {"P3", "lblP3", "lblGrp3", ""}, {"PT", "lblPT", "lblGrpt", ""}}), 1, 0);
    grade->addWidget(bloco("Frame8", QStringLiteral("Potência Reativa"),
                           {{"Q1", "lblQ1", "lblGrq1", ""}, {"Q2", "lblQ2", "lblGrq2", ""},
                            {"Q3", "lblQ3", "lblGrq3", ""}, {"QT", "lblQT", "lblGrqt", ""}}), 1, 1);
    grade->addWidget(bloco("Frame9", QStringLiteral("Potência Aparente"),
                           {{"S1", "lblS1", "lblGrs1", ""}, {"S2", "lblS2", "lblGrs2", ""},
                            {"S3", "lblS3", "lblGrs3", ""}, {"ST", "lblST", "lblGrst", ""}}), 1, 2);
    // The angle rows have no unit labels, so their values take the minimum-width branch.
    grade->addWidget(bloco("Frame2", QStringLiteral("Ângulo [Graus]"),
                           {{"Phi1", "lblPhi1", "", ""}, {"Phi2", "lblPhi2", "", ""},
                            {"Phi3", "lblPhi3", "", ""}, {"Phit", "lblPhit", "", ""}}), 1, 3);
    grade->addWidget(bloco("Frame10", QStringLiteral("Demanda Corrente"),
                           tres("I1", "I2", "I3", "lblDI", "lblGrDI")), 2, 0);
    grade->addWidget(bloco("Frame11", QStringLiteral("Demanda Potência"),
                           {{"Pt", "lblDPt", "lblGrDPt", ""}, {"Qt", "lblDQt", "lblGrDQt", ""},
                            {"St", "lblDSt", "lblGrDSt", ""}}), 2, 1);
    // The frequency frame's "Hz" label is added after bloco, unnamed, at row 0 column 2 beside the
    // value, so escrever never changes it.
    QGroupBox* frq = bloco("Frame12", QStringLiteral("Frequência"), {{"", "lblFrq", "", ""}});
    static_cast<QGridLayout*>(frq->layout())->addWidget(novoRotulo(frq, QString(), QStringLiteral("Hz")), 0, 2);
    grade->addWidget(frq, 2, 2);
    grade->addWidget(bloco("Frame1", QStringLiteral("Hora"), {{"", "lblHor", "", ""}}), 2, 3);

    // Without energias, frames 13 and 14 and all their labels are never created.
    if (o.energias) {
        auto energia = [&](const char* nome, const QString& titulo, const char* cons, const char* forn,
                           const char* valC, const char* valF, const char* unC, const char* unF,
                           const QString& unDesign) {
            QGroupBox* q = novoQuadro(pai, QString::fromLatin1(nome), titulo);
            auto* g = new QGridLayout(q);
            g->addWidget(novoRotulo(q, QString::fromLatin1(cons), QStringLiteral("Consumida")), 0, 0);
            auto* vc = novoRotulo(q, QString::fromLatin1(valC), QString());
            vc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(vc, 0, 1);
            g->addWidget(novoRotulo(q, QString::fromLatin1(unC), unDesign), 0, 2);
            g->addWidget(novoRotulo(q, QString::fromLatin1(forn), QStringLiteral("Fornecida")), 1, 0);
            auto* vf = novoRotulo(q, QString::fromLatin1(valF), QString());
            vf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(vf, 1, 1);
            g->addWidget(novoRotulo(q, QString::fromLatin1(unF), unDesign), 1, 2);
            g->setColumnStretch(1, 1);
            return q;
        };
        grade->addWidget(energia("Frame13", QStringLiteral("Energia Ativa"), "Label33", "Label34", "lblEpk",
                                 "lblEpkF", "lblGrEPC", "lblGrEPF", o.unidadeEnergiaAtiva), 3, 0, 1, 2);
        grade->addWidget(energia("Frame14", QStringLiteral("Energia Retiva"), "Label40", "Label39", "lblEqk",
                                 "lblEqkF", "lblGrEQC", "lblGrEQF", o.unidadeEnergiaReativa), 3, 2, 1, 2);
    }
    return grade;
}

// Each write goes to the label registered under its name; a name that montar did not create is
// skipped.
void PainelLeituras::escrever(const std::vector<decodclassico::Escrita>& escritas)
{
    for (const auto& e : escritas)
        if (QLabel* l = rotulos_.value(e.rotulo))
            l->setText(e.texto);
}

void PainelLeituras::legendas(const ProgramState& st, bool frame6Traduzido)
{
    const std::pair<const char*, const char*> titulos[] = {
        {"Frame2", "Msg050"},  {"Frame7", "Msg031"},  {"Frame8", "Msg032"},  {"Frame9", "Msg033"},
        {"Frame10", "Msg144"}, {"Frame11", "Msg145"}, {"Frame4", "Msg034"},  {"Frame5", "Msg035"},
        {"Frame3", "Msg036"},  {"Frame12", "Msg037"}, {"Frame13", "Msg038"}, {"Frame14", "Msg041"},
        {"Frame1", "Msg045"},
    };
    // The null check skips frames that were not built, such as the energy frames when energias was
    // off.
    for (const auto& [q, k] : titulos)
        if (QGroupBox* g = quadro(QLatin1String(q)))
            g->setTitle(st.texto(QLatin1String(k)));
    // Frame6 keeps its built title unless frame6Traduzido is set.
    if (frame6Traduzido)
        quadro(QStringLiteral("Frame6"))->setTitle(st.texto(QStringLiteral("Msg218")));
    // The "Consumida" captions of both energy frames take Msg039, and the "Fornecida" captions
    // take Msg040.
    for (const char* n : {"Label33", "Label40"})
        if (QLabel* l = rotulo(QLatin1String(n)))
            l->setText(st.texto(QStringLiteral("Msg039")));
    for (const char* n : {"Label34", "Label39"})
        if (QLabel* l = rotulo(QLatin1String(n)))
            l->setText(st.texto(QStringLiteral("Msg040")));
}
