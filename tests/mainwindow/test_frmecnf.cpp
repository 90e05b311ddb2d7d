/*
 * Checks the main configuration window, frmEcnf, through its menus: the tree built from the
 * design, the type and access rule tables that set items shown or enabled, the rules run at focus
 * (port, digital output, calibration), the access-word dialog, and the exit that writes
 * QuepZQ.cnf. The fixture points a fresh ProgramState at a temporary start directory, builds the
 * window on it and counts calls of the window's end callback. Tests change that shared state and
 * then call Def_Instr or Form_GotFocus, or send a WindowActivate event, to run the rules. Scripted
 * dialogs record the file and message dialogs the window asks for, so tests can count them.
 */
#include "app/acessoteste.h"
#include "mainwindow/configfile.h"
#include "mainwindow/frmecnf.h"
#include "app/frmsnh.h"
#include "mainwindow/regrasmenu.h"
#include "mainwindow/settingsfile.h"
#include "modem/frmptc07.h"
#include "sim/simport.h"
#include "app/screen.h"
#include "mainwindow/telasmenu.h"
#include "platform/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Delivers every pending deleteLater request, so a screen or dialog that scheduled its own
// deletion is really gone, and has left st.telas, before the next check.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every item that a rule table names, with the property it sets.
QSet<QString> itensVisiveis()
{
    // The set drops duplicates, so an item named by several rows or tables is listed once.
    QSet<QString> s;
    for (const LinhaTipo& l : tabelaTipo())
        if (l.prop == Propriedade::Visivel)
            s.insert(l.item);
    for (const LinhaAcesso& l : tabelaAcesso())
        if (l.prop == Propriedade::Visivel)
            s.insert(l.item);
    // Items of the common step are added whatever they set, because tests compare its values only
    // with the item's visibility.
    for (const Ajuste& a : passoComumTipo())
        s.insert(a.item);
    return s;
}

// Only table rows with the Habilitado property count here; the common step adds nothing, so its
// items matter only for visibility.
QSet<QString> itensHabilitaveis()
{
    QSet<QString> s;
    for (const LinhaTipo& l : tabelaTipo())
        if (l.prop == Propriedade::Habilitado)
            s.insert(l.item);
    for (const LinhaAcesso& l : tabelaAcesso())
        if (l.prop == Propriedade::Habilitado)
            s.insert(l.item);
    return s;
}

// The common step's setting of an item, if it sets it.
std::optional<bool> passoComum(const QString& item)
{
    // The first entry naming the item wins; nullopt means the common step leaves the item, and
    // callers then expect the sentinel value to survive.
    for (const Ajuste& a : passoComumTipo())
        if (item == QLatin1String(a.item))
            return a.valor;
    return std::nullopt;
}

} // namespace

// Each test gets its own temporary directory, program state and window; encerramentos counts how
// often the window's end callback has run.
class FrmEcnfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp stops the test here if no temporary directory could be made.
        ASSERT_TRUE(dir.isValid());
        // The start directory is the temporary one, so the settings file written at exit lands
        // there and is removed with it.
        st.gDirInicial = dir.path();
        gravarAcessoTeste(dir.path());
        st.gTrdOk = 1;   // captions are tested on their own
        // With Msg017 set, titles read "Program <model>"; TypeRuleExamples removes it to check the
        // title without it.
        st.textos[QStringLiteral("Msg017")] = QStringLiteral("Program");
        // The window keeps working on this same state: tests change st after construction and
        // expect the window's rules to see the change.
        w = std::make_unique<frmEcnf>(st);
        w->setEncerramento([this] { ++encerramentos; });
    }
    void TearDown() override
    {
        // The values are copied before deleting, so the loop does not walk st.telas while a screen
        // is being destroyed; a QPointer whose screen is already gone yields null, and deleting
        // null does nothing.
        const auto telas = st.telas.values();
        for (const QPointer<Screen>& s : telas)
            delete s.data();
        // The window goes after its screens, and the posted deletions are flushed so nothing left
        // by this test reaches the next one.
        w.reset();
        flushDeletes();
    }

    QAction* item(const QString& n)
    {
        // EXPECT rather than ASSERT: a missing name is reported with the name and the test goes
        // on, with callers getting null.
        QAction* a = w->item(n);
        EXPECT_TRUE(a) << n.toStdString();
        return a;
    }
    // Both return false for a missing item instead of dereferencing null. hab asks the window's
    // own enabled flag, because Qt reports a hidden action as disabled (see the check on
    // isEnabled).
    bool vis(const QString& n) { return item(n) && item(n)->isVisible(); }
    bool hab(const QString& n) { return item(n) && w->habilitado(n); }
    // A null name clears the word to an unset Valor; any other name stores the test word built
    // from it.
    void senha(const char* nome) { st.gSenha = nome ? palavraTeste(QLatin1String(nome)) : Valor(); }
    // Puts every item that a rule names in one known state.
    void sentinela(bool v)
    {
        // Running a check once with v false and once with v true tells a rule that sets an item
        // apart from one that leaves it: a left item keeps the sentinel value in both runs.
        for (const QString& n : itensVisiveis())
            item(n)->setVisible(v);
        for (const QString& n : itensHabilitaveis())
            w->setHabilitado(n, v);
    }
    // Triggering the action is what a click on the model item does.
    void escolher(const char* modelo) { item(modelo)->trigger(); }
    QString modeloMarcado()
    {
        // Every checked model item is collected, so two marks show as "mnuA,mnuB" and no mark as
        // an empty string; the tests always expect exactly one name.
        QStringList marcados;
        for (const ItemModelo& m : itensModelo())
            if (item(m.item)->isChecked())
                marcados << m.item;
        return marcados.join(',');
    }
    void preencherImagem(bool comSpl)
    {
        // Fills the image values that the digital-output rule looks at; comSpl decides whether
        // gSpl holds a number or is left unset, the case DigitalOutputMenuFollowsImageAndWord
        // varies.
        st.gIpm = 100;
        st.gUpm = 0;   // a number, 0 included, counts as held
        st.gUnIpm = 95;
        st.gUnUpm = 95;
        st.gSpl = comSpl ? Valor(1) : Valor();
    }

    // Members are destroyed in reverse order, so the window and the state are gone before the
    // temporary directory is removed.
    QTemporaryDir dir;
    // Records the dialog requests that tests read through dlg->count, dlg->last and dlg->lastMsg.
    ScriptedDialogScope dlg;
    ProgramState st;
    std::unique_ptr<frmEcnf> w;
    int encerramentos = 0;
};

// ---- The menu tree ----

TEST_F(FrmEcnfTest, NineteenTopLevelMenusInDesignOrder)
{
    QStringList nomes;
    for (QAction* a : w->menuBar()->actions())
        nomes << a->objectName();
    EXPECT_EQ(nomes, (QStringList{"mnuArq", "mnuPrt", "mnuMdm_01", "mnuInst", "mnuConf", "mnuLYS", "mnuRst",
                                  "mnuInd1", "mnuIndJEB", "mnuIndLYS1", "mnuClb1", "mnuPUX96G3", "mnuROQ300",
                                  "mnuSOV", "mnuKAV_G4", "mnuClbLYS", "mnuMbT", "mnuOpc", "mnuSair1"}));
    // Each top-level action must carry a menu with its own object name, and a lookup of that name
    // among the window's children must reach the same menu.
    for (QAction* a : w->menuBar()->actions()) {
        ASSERT_TRUE(a->menu());
        EXPECT_EQ(a->menu()->objectName(), a->objectName());
        EXPECT_EQ(w->findChild<QMenu*>(a->objectName()), a->menu());
    }
}

TEST_F(FrmEcnfTest, EveryItemHasItsDesignNameCaptionAndState)
{
    // Every design entry is checked by name, caption, visibility, the window's enabled flag and
    // Qt's enabled state, and starts unchecked.
    for (const ItemMenu& d : arvoreMenu()) {
        SCOPED_TRACE(d.nome);
        QAction* a = w->findChild<QAction*>(QLatin1String(d.nome));
        ASSERT_TRUE(a);
        EXPECT_EQ(a, w->item(QLatin1String(d.nome)));
        EXPECT_EQ(a->text(), QString::fromUtf8(d.legenda));
        EXPECT_EQ(a->isVisible(), !d.oculto);
        EXPECT_EQ(w->habilitado(QLatin1String(d.nome)), !d.desabilitado);
        EXPECT_EQ(a->isEnabled(), !d.desabilitado && !d.oculto);   // Qt's view of a hidden item
        EXPECT_FALSE(a->isChecked());
    }
    // A few design states read straight from the design.
    EXPECT_FALSE(vis("mnuMdm_01"));
    EXPECT_FALSE(hab("mnuRst"));
    EXPECT_FALSE(vis("mnuFchCm"));
    EXPECT_FALSE(vis("mnuCnfSD3"));
    EXPECT_FALSE(hab("mnuCnfSD3"));
    EXPECT_FALSE(hab("mnuLcnf"));
    // Captions are compared byte for byte, inner runs of blanks and the trailing blank included.
    EXPECT_EQ(item("mnuKav_G3")->text(), "KAV       (K47120)");
    EXPECT_EQ(item("mnuGrfOsc")->text(), "Osciligrafia  Gráfico ");
    // Submenus hang where the design puts them.
    ASSERT_TRUE(w->menu("mnuCnfSd"));
    // value(0) yields null for an empty menu, so a missing submenu item fails the comparison
    // instead of crashing.
    EXPECT_EQ(w->menu("mnuCnfSd")->actions().value(0), item("mnuCnfSD1"));
    EXPECT_EQ(w->menu("mnuConf")->actions().value(1), item("mnuCnfDsp"));
    EXPECT_EQ(w->menu("mnuSair1")->actions(), QList<QAction*>{item("mnuSair2")});
    EXPECT_EQ(w->windowTitle(), "Programa de Configuração para KAV");
}

TEST_F(FrmEcnfTest, RuleAndScreenTablesNameExistingItemsWithConsistentCells)
{
    // Each type-table row holds one cell per instrument type, so every row's cell string must be
    // as long as the type list; the ASSERT stops a short row before later tests index past it.
    const int colunasTipo = int(tiposInstrumento().size());
    EXPECT_EQ(colunasTipo, 13);
    for (const LinhaTipo& l : tabelaTipo()) {
        SCOPED_TRACE(l.item);
        EXPECT_TRUE(w->item(l.item));
        ASSERT_EQ(int(strlen(l.celulas)), colunasTipo);
        // Visibility rows may hold only S, H or -, enabling rows only E, D or -; access visibility
        // rows may also hold N and R. The NUL of validas never matches, because the loop stops
        // before a row's own NUL.
        const char* validas = l.prop == Propriedade::Visivel ? "SH-" : "ED-";
        for (const char* c = l.celulas; *c; ++c)
            EXPECT_TRUE(strchr(validas, *c)) << *c;
    }
    for (const LinhaAcesso& l : tabelaAcesso()) {
        SCOPED_TRACE(l.item);
        EXPECT_TRUE(w->item(l.item));
        ASSERT_EQ(int(strlen(l.celulas)), int(colunasAcesso().size()));
        const char* validas = l.prop == Propriedade::Visivel ? "SHNR-" : "ED-";
        for (const char* c = l.celulas; *c; ++c)
            EXPECT_TRUE(strchr(validas, *c)) << *c;
    }
    for (const LinhaPorta& l : tabelaPorta())
        EXPECT_TRUE(w->item(l.item)) << l.item;
    for (const Ajuste& a : passoComumTipo())
        EXPECT_TRUE(w->item(a.item)) << a.item;
    for (const TipoInstrumento& t : tiposInstrumento())
        EXPECT_TRUE(w->item(t.itemModelo)) << t.itemModelo;
    for (const TelaMenu& t : telasMenu())
        EXPECT_TRUE(w->item(t.item)) << t.item;
    // Every column that an access word selects is a column of the table,
    // except the one that changes nothing.
    for (const PalavraAcesso& p : palavrasAcesso())
        EXPECT_EQ(colunasAcesso().contains(p.coluna), QLatin1String(p.coluna) != QLatin1String("reservada"))
            << p.nome;
    // The last access column is the one for no word, which the no-word test reaches as size() - 1.
    EXPECT_EQ(colunasAcesso().last(), kSemPalavra);
}

// ---- Screens and actions of the items ----

TEST_F(FrmEcnfTest, ItemsShowTheirScreenOnceAndItemsWithoutAScreenOpenNothing)
{
    for (const TelaMenu& t : telasMenu()) {
        SCOPED_TRACE(t.item);
        QAction* a = item(t.item);
        // The item is enabled first, since several items start disabled in the design.
        w->setHabilitado(t.item, true);
        const auto antes = st.telas.keys();
        const int janelas = QApplication::topLevelWidgets().size();
        a->trigger();
        // An item without a screen must neither register a screen nor add a top-level window.
        if (!t.abrir) {
            EXPECT_EQ(st.telas.keys(), antes);
            EXPECT_EQ(QApplication::topLevelWidgets().size(), janelas);
            continue;
        }
        Screen* s = st.telas.value(QLatin1String(t.tela));
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->isVisible());
        // A second trigger must bring back the same registered screen, not open another one.
        a->trigger();
        EXPECT_EQ(st.telas.value(QLatin1String(t.tela)), s);
    }
    // No screen is closed between items, so these stay registered until TearDown deletes them.
    EXPECT_TRUE(st.telas.contains("frmSnh"));
    EXPECT_TRUE(st.telas.contains("frmIdm"));
    EXPECT_TRUE(st.telas.contains("frmInf"));
}

TEST_F(FrmEcnfTest, ConfigurationFileItemsAskForAFileEachTime)
{
    // Open is asked once with the configuration filter; each Save trigger asks again, three
    // requests for three triggers, and none of them ends the program.
    item("mnuAbr")->trigger();
    ASSERT_EQ(dlg->count(DialogCall::Kind::Open), 1);
    EXPECT_EQ(dlg->last(DialogCall::Kind::Open).filter, filtroArquivoCnf());
    item("mnuSlv")->trigger();
    item("mnuSlv")->trigger();
    item("mnuSlC")->trigger();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Save), 3);
    EXPECT_EQ(encerramentos, 0);
}

TEST_F(FrmEcnfTest, ModelItemsSetTheTypeCodeAndOneCheckMark)
{
    // Codes are compared as Valor: 402 and 386 are numbers, while the JEB item stores text.
    escolher("mnuSelSOV");
    EXPECT_TRUE(st.gTipoInstr == 402);
    EXPECT_EQ(modeloMarcado(), "mnuSelSOV");
    escolher("mnuROQ50");
    EXPECT_TRUE(st.gTipoInstr == 386);
    EXPECT_TRUE(st.gTipoInstr.isNumber());
    EXPECT_EQ(modeloMarcado(), "mnuROQ50");
    // Choosing the checked model again keeps it checked, with the mark still on one item.
    escolher("mnuROQ50");   // the same model twice
    EXPECT_EQ(modeloMarcado(), "mnuROQ50");
    EXPECT_EQ(w->windowTitle(), "Program ROQ50");
    escolher("mnuJEB_CFP");
    EXPECT_TRUE(st.gTipoInstr.isText());
    EXPECT_TRUE(st.gTipoInstr == "JEB");
    EXPECT_EQ(modeloMarcado(), "mnuJEB_CFP");
    // This model's title carries no "Program" prefix, only the model text with its leading blank.
    EXPECT_EQ(w->windowTitle(), " JEB Power Factor Controller");
    for (const ItemModelo& m : itensModelo()) {
        escolher(m.item);
        EXPECT_TRUE(st.gTipoInstr == m.codigo) << m.item;
        EXPECT_EQ(modeloMarcado(), m.item);
    }
}

// ---- The type rules, driven by the type table ----

TEST_F(FrmEcnfTest, TypeRulesSetEachColumnOfTheTypeTable)
{
    // This word's access step changes nothing, so only the type step and the common step act on
    // the items.
    senha("reservada1");   // a word whose access step changes nothing
    for (int c = 0; c < int(tiposInstrumento().size()); ++c) {
        const TipoInstrumento& t = tiposInstrumento()[size_t(c)];
        // A column may list several codes, and each must give the same result, with both sentinel
        // values.
        for (const Valor& codigo : t.codigos) {
            for (bool s : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "column " << c << " code " << codigo.toText().toStdString()
                                                  << " sentinel " << s);
                sentinela(s);
                st.gTipoInstr = codigo;
                w->Def_Instr();
                for (const LinhaTipo& l : tabelaTipo()) {
                    const char cel = l.celulas[c];
                    const QString n = QLatin1String(l.item);
                    if (l.prop == Propriedade::Visivel) {
                        // For a '-' cell the common step's value is expected if it sets the item,
                        // else the untouched sentinel; S shows and H hides. Example: '-' on an
                        // item outside the common step with s true expects it shown.
                        const bool esperado = cel == '-' ? passoComum(n).value_or(s) : cel == 'S';
                        EXPECT_EQ(vis(n), esperado) << l.item;
                    } else {
                        // Enabling: '-' keeps the sentinel, E enables, D disables.
                        EXPECT_EQ(hab(n), cel == '-' ? s : cel == 'E') << l.item;
                    }
                }
                EXPECT_EQ(modeloMarcado(), t.itemModelo);
                // The title is "Program" plus the model text when the type has comTitulo, else the
                // model text alone.
                EXPECT_EQ(w->windowTitle(), (t.comTitulo ? "Program" : "") + QString::fromUtf8(t.modelo));
            }
        }
    }
}

TEST_F(FrmEcnfTest, AnotherTypeCodeAppliesOnlyTheCommonStep)
{
    senha("reservada1");
    // PUX144 is chosen first, so its mark and title are what an unmatched code must leave.
    escolher("mnuPUX144");
    // The number 389, an unset code, the text "389" and the lowercase "jeb" match no column; "jeb"
    // failing where "JEB" matches shows that text codes compare case by case.
    for (const Valor& outro : {Valor(389), Valor(), Valor("389"), Valor("jeb")}) {
        for (bool s : {false, true}) {
            sentinela(s);
            st.gTipoInstr = outro;
            w->Def_Instr();
            for (const QString& n : itensVisiveis())
                EXPECT_EQ(vis(n), passoComum(n).value_or(s)) << n.toStdString();
            for (const QString& n : itensHabilitaveis())
                EXPECT_EQ(hab(n), s) << n.toStdString();
            EXPECT_EQ(modeloMarcado(), "mnuPUX144");
            EXPECT_EQ(w->windowTitle(), "Program PUX144");
        }
    }
}

TEST_F(FrmEcnfTest, TypeRuleExamples)
{
    // JEB: only the JEB indication menu of the family menus.
    escolher("mnuJEB_CFP");
    EXPECT_FALSE(vis("mnuArq"));
    EXPECT_FALSE(vis("mnuConf"));
    EXPECT_FALSE(vis("mnuRst"));
    EXPECT_FALSE(vis("mnuKAV_G4"));
    EXPECT_TRUE(vis("mnuIndJEB"));

    // 390 from elsewhere: the KAV SA menus with four items disabled, until
    // the KAV SA model is chosen.
    st.gTipoInstr = 390;
    // The focus runs the type rules too: 390 set directly gets the KAV SA mark and title, but its
    // four items stay disabled until the model is chosen from the menu.
    w->Form_GotFocus();
    EXPECT_TRUE(vis("mnuKAV_G4"));
    EXPECT_TRUE(vis("mnuArq"));
    EXPECT_EQ(modeloMarcado(), "mnuKAVSA");
    EXPECT_EQ(w->windowTitle(), "Program KAV Saída Analógica");
    for (const char* n : {"mnuKAVInd", "mnuKAVGrafHarm", "mnuKAVTabHarm", "mnuKAVWaveForm"})
        EXPECT_FALSE(hab(n)) << n;
    escolher("mnuKAVSA");
    for (const char* n : {"mnuKAVInd", "mnuKAVGrafHarm", "mnuKAVTabHarm", "mnuKAVWaveForm"})
        EXPECT_TRUE(hab(n)) << n;

    // SOV144 hides display 1; ROQ50 and PUX96 leave it hidden, ROQ30 shows it.
    escolher("mnuSelSOV");
    EXPECT_FALSE(vis("mnuDsp1"));
    escolher("mnuROQ50");
    EXPECT_FALSE(vis("mnuDsp1"));
    EXPECT_FALSE(vis("mnuCnfDsp"));
    escolher("mnuROQ30");
    EXPECT_TRUE(vis("mnuCnfDsp"));
    EXPECT_TRUE(vis("mnuDsp1"));
    EXPECT_TRUE(vis("mnuDsp2"));
    EXPECT_FALSE(vis("mnuDsp3"));

    // 401 is 400.
    st.gTipoInstr = 401;
    w->Def_Instr();
    EXPECT_EQ(modeloMarcado(), "mnuKav_G3");
    EXPECT_EQ(w->windowTitle(), "Program KAV");
    // No word is set in this test, so the access step hides mnusetclk.
    EXPECT_TRUE(vis("mnusetclk") == false);   // no word: the access step hides it
    EXPECT_TRUE(vis("mnuSnlz"));

    // Without Msg017 the title is the model text with its leading blank.
    st.textos.remove("Msg017");
    escolher("mnuROQ30");
    EXPECT_EQ(w->windowTitle(), " ROQ30");
}

// ---- The access steps, driven by the access table ----

TEST_F(FrmEcnfTest, AccessStepsSetEachColumnOfTheAccessTable)
{
    // Type code unset, so that the type step changes nothing; the common step
    // still runs.
    std::vector<PalavraAcesso> palavras = palavrasAcesso();
    // A no-word entry is added for the last column, so the unset word is checked like the others.
    palavras.push_back({nullptr, kSemPalavra});
    for (const PalavraAcesso& p : palavras) {
        for (bool foco : {false, true}) {
            for (bool s : {false, true}) {
                SCOPED_TRACE(::testing::Message() << (p.nome ? p.nome : "no word")
                                                  << (foco ? " focus" : " type rules") << " sentinel " << s);
                sentinela(s);
                senha(p.nome);
                // The port flag is cleared so the port rule enables nothing during this check.
                st.gPrtCnf = 0;
                if (foco)
                    w->Form_GotFocus();
                else
                    w->Def_Instr();
                // indexOf gives -1 for a word whose column is not in the table (the reserved one),
                // and then every cell counts as '-'.
                const int c = int(colunasAcesso().indexOf(p.coluna));
                for (const LinhaAcesso& l : tabelaAcesso()) {
                    const QString n = QLatin1String(l.item);
                    // SoFoco rows act only at focus; under Def_Instr their cells count as '-'.
                    const bool aplica = l.passo != PassoAcesso::SoFoco || foco;
                    char cel = c >= 0 && aplica ? l.celulas[c] : '-';
                    // The type code is unset here, so R cells never show their item.
                    if (cel == 'R')
                        cel = '-';   // shown only for type 388

                    if (l.prop == Propriedade::Visivel) {
                        // Items of SoFoco rows are expected untouched by the common step, so their
                        // prior state is the sentinel; other rows start from the common step's
                        // value when it sets the item.
                        bool antes = s;
                        if (l.passo != PassoAcesso::SoFoco)
                            antes = passoComum(n).value_or(s);
                        // Any cell other than '-' and H shows the item.
                        EXPECT_EQ(vis(n), cel == '-' ? antes : cel != 'H') << l.item;
                    } else {
                        bool antes = s;
                        if (foco && n == "mnuCnfSd")
                            antes = false;   // the digital-output rule: the image is empty
                        EXPECT_EQ(hab(n), cel == '-' ? antes : cel == 'E') << l.item;
                    }
                }
            }
        }
    }
}

TEST_F(FrmEcnfTest, NoWordHidesTheFactoryItemsAndAnUnknownWordIsNoWord)
{
    // An unset word, an empty text, the word in capitals, the word after a blank and an arbitrary
    // text must all act as no word: words match exactly, case and blanks included.
    for (const Valor& palavra : {Valor(), Valor(QString()), Valor(palavraTeste("calibracao").toUpper()),
                                 Valor(" " + palavraTeste("calibracao")), Valor("anything")}) {
        sentinela(true);
        st.gSenha = palavra;
        w->Form_GotFocus();
        // The last column is the no-word column; its H cells must hide and its D cells must
        // disable, whatever the sentinel set before.
        const int c = int(colunasAcesso().size()) - 1;
        for (const LinhaAcesso& l : tabelaAcesso()) {
            if (l.celulas[c] == 'H') {
                EXPECT_FALSE(vis(l.item)) << l.item;
            }
            if (l.celulas[c] == 'D') {
                EXPECT_FALSE(hab(l.item)) << l.item;
            }
        }
        EXPECT_FALSE(vis("mnuClb1"));
        EXPECT_FALSE(vis("mnuMbT"));
        EXPECT_FALSE(hab("mnuCnfSd"));
    }
}

// ---- The focus rules ----

TEST_F(FrmEcnfTest, FirstFocusWithoutPortOrWord)
{
    // The image is filled with a pulse value, so a disabled digital-output menu can only come from
    // the missing word.
    preencherImagem(true);
    w->Form_GotFocus();
    EXPECT_TRUE(hab("mnuLcnf"));
    EXPECT_FALSE(hab("mnuInd1"));
    EXPECT_FALSE(hab("mnuRst"));
    EXPECT_FALSE(vis("mnuFchCm"));
    for (const char* n : {"mnuClb1", "mnuMbT", "mnuClbLYS", "mnuMdm_01", "mnuSOV", "mnuArq", "mnuROQ300",
                          "mnuPUX96G3", "mnuIndJEB", "mnuIndROQ300", "mnuRsFlh", "mnuCnfVl", "mnuFaw"})
        EXPECT_FALSE(vis(n)) << n;
    for (const char* n : {"mnuConf", "mnuLYS", "mnuRst", "mnuInd1", "mnuIndLYS1", "mnuKAV_G4", "mnuPrt", "mnuInst",
                          "mnuOpc", "mnuSair1"})
        EXPECT_TRUE(vis(n)) << n;
    // Even with the image full, no word disables the digital-output menu.
    EXPECT_FALSE(hab("mnuCnfSd"));
    EXPECT_EQ(w->windowTitle(), "Programa de Configuração para KAV");

    // With type 402 "SOV144" stays.
    st.gTipoInstr = 402;
    w->Form_GotFocus();
    EXPECT_TRUE(vis("mnuSOV"));
}

TEST_F(FrmEcnfTest, PortFlagEnablesThePortItemsAndFecharComunicacaoUndoesIt)
{
    // The items the port flag enables at focus and closing the port disables again.
    const QStringList portItems = {"mnuInd1", "mnuInd2", "mnuRst", "mnuIndDs", "mnuHst", "mnuCnfVl",
                                   "mnuGrCn", "mnuWrd", "mnuIndLYS1", "mnuIndJEB", "mnuLYSDwLd_1"};
    st.gPrtCnf = 1;
    st.gParCom = QStringLiteral("9600,n,8,2");
    w->Form_GotFocus();
    for (const QString& n : portItems)
        EXPECT_TRUE(hab(n)) << n.toStdString();
    EXPECT_TRUE(vis("mnuFchCm"));
    EXPECT_TRUE(hab("mnuLYS"));

    item("mnuFchCm")->trigger();
    // Closing the communication clears the port flag but leaves gParCom as it was.
    EXPECT_EQ(st.gPrtCnf, 0);
    EXPECT_TRUE(st.gParCom == "9600,n,8,2");
    for (const QString& n : portItems)
        EXPECT_FALSE(hab(n)) << n.toStdString();
    EXPECT_FALSE(vis("mnuFchCm"));
    EXPECT_TRUE(hab("mnuLcnf"));
    EXPECT_TRUE(hab("mnuLYS"));   // the LYS144 menu stays usable without a port
}

TEST_F(FrmEcnfTest, DigitalOutputMenuFollowsImageAndWord)
{
    // Trace: configuracao enables the menu even without a pulse value, diagnostico only once the
    // image is full, no word never, and fabrica again without a pulse value.
    preencherImagem(false);   // no pulse value
    senha("configuracao");
    w->Form_GotFocus();
    EXPECT_TRUE(hab("mnuCnfSd"));
    EXPECT_TRUE(vis("mnuCnfSD1"));
    senha("diagnostico");
    w->Form_GotFocus();
    EXPECT_FALSE(hab("mnuCnfSd"));
    preencherImagem(true);
    w->Form_GotFocus();
    EXPECT_TRUE(hab("mnuCnfSd"));
    senha(nullptr);
    w->Form_GotFocus();
    EXPECT_FALSE(hab("mnuCnfSd"));
    senha("fabrica");
    preencherImagem(false);
    w->Form_GotFocus();
    EXPECT_TRUE(hab("mnuCnfSd"));
}

TEST_F(FrmEcnfTest, CalibrationWordDependsOnTypeCode388)
{
    // With type 388 the calibration word shows the ROQ300 calibration item and leaves mnuClb1 and
    // mnuRsFlh hidden.
    senha("calibracao");
    st.gTipoInstr = 388;
    item("mnuROQ300Clb")->setVisible(false);   // as start-up leaves it
    item("mnuClb1")->setVisible(false);
    w->Form_GotFocus();
    EXPECT_TRUE(vis("mnuROQ300Clb"));
    EXPECT_FALSE(vis("mnuClb1"));   // left as the design and the type step had it: not shown
    EXPECT_FALSE(vis("mnuRsFlh"));

    // Each other type gets its own state and window, sharing only the word and the start
    // directory, so the result for 388 carries nothing over; there mnuClb1 and mnuRsFlh show and
    // the ROQ300 item stays hidden.
    for (const Valor& tipo : {Valor(385), Valor("JEB")}) {
        ProgramState outro;
        outro.gDirInicial = dir.path();
        outro.gTrdOk = 1;
        outro.gSenha = st.gSenha;
        outro.gTipoInstr = tipo;
        frmEcnf j(outro);
        j.item("mnuROQ300Clb")->setVisible(false);
        j.item("mnuClb1")->setVisible(false);
        j.Form_GotFocus();
        EXPECT_TRUE(j.item("mnuClb1")->isVisible());
        EXPECT_TRUE(j.item("mnuRsFlh")->isVisible());
        EXPECT_FALSE(j.item("mnuROQ300Clb")->isVisible());
    }
}

TEST_F(FrmEcnfTest, WordsThatShowLeaveItemsShownWhenTheWordChanges)
{
    // Every access visibility row shown after fabrica is recorded to check what a later word
    // leaves.
    senha("fabrica");
    w->Form_GotFocus();
    QStringList mostrados;
    for (const LinhaAcesso& l : tabelaAcesso())
        if (l.prop == Propriedade::Visivel && vis(l.item))
            mostrados << l.item;
    EXPECT_TRUE(mostrados.contains("mnuPUX96G3"));   // shown for every type code
    // reservada2 changes nothing in the access step, so every item fabrica showed stays shown,
    // except the three that the common step hides.
    senha("reservada2");
    w->Form_GotFocus();
    for (const QString& n : mostrados)
        if (n != "mnuPUX96G3" && n != "mnuLerMs" && n != "mnusetclk") {   // the common step hides these
            EXPECT_TRUE(vis(n)) << n.toStdString();
        }

    // After diagnostico and then no word, mnuIndDs stays shown but disabled without a port;
    // setting the port flag enables it at the next focus.
    senha("diagnostico");
    w->Form_GotFocus();
    senha(nullptr);
    w->Form_GotFocus();
    EXPECT_TRUE(vis("mnuIndDs"));
    EXPECT_FALSE(hab("mnuIndDs"));
    st.gPrtCnf = 1;
    w->Form_GotFocus();
    EXPECT_TRUE(hab("mnuIndDs"));

    // consumoGeracao shows and enables mnuGrCn with the port; dropping the port keeps it shown but
    // disabled.
    senha("consumoGeracao");
    w->Form_GotFocus();
    EXPECT_TRUE(vis("mnuGrCn"));
    EXPECT_TRUE(hab("mnuGrCn"));
    st.gPrtCnf = 0;
    w->Form_GotFocus();
    EXPECT_TRUE(vis("mnuGrCn"));
    EXPECT_FALSE(hab("mnuGrCn"));
}

TEST_F(FrmEcnfTest, ActivationRunsTheFocusRules)
{
    st.gPrtCnf = 1;
    // sendEvent does not take ownership, so the same stack event can be sent twice; each
    // activation runs the focus rules on the current port flag.
    QEvent ativa(QEvent::WindowActivate);
    QApplication::sendEvent(w.get(), &ativa);
    EXPECT_TRUE(vis("mnuFchCm"));
    st.gPrtCnf = 0;
    QApplication::sendEvent(w.get(), &ativa);
    EXPECT_FALSE(vis("mnuFchCm"));
}

namespace {
// A file dialog that, like a real one closing, gives the main window back the
// activation before the handler that opened it has finished.
class DialogoQueReativa : public ScriptedDialogService {
public:
    // The window that receives the activation, and a check run right after it, while the opening
    // handler is still inside the dialog.
    QWidget* janela = nullptr;
    std::function<void()> durante;
    std::optional<FileChoice> openFile(const FileDialogSpec& pedido) override
    {
        QEvent ativa(QEvent::WindowActivate);
        QApplication::sendEvent(janela, &ativa);
        if (durante)
            durante();
        // Falls back to the scripted service, so the request is recorded and answered as usual.
        return ScriptedDialogService::openFile(pedido);
    }
};
} // namespace

TEST_F(FrmEcnfTest, ActivationDuringAMenuHandlerRunsTheFocusRulesAfterIt)
{
    DialogoQueReativa svc;
    svc.janela = w.get();
    bool visivelDurante = true;
    svc.durante = [&] { visivelDurante = vis("mnuFchCm"); };
    // svc replaces the fixture's dialog service only for one trigger and is put back at once,
    // because svc lives only as long as this test.
    DialogService::install(&svc);
    st.gPrtCnf = 1;
    item("mnuAbr")->trigger();
    DialogService::install(&dlg.service);
    // Inside the handler the focus rules had not run yet, so mnuFchCm was still hidden; once the
    // handler returned they ran and showed it.
    EXPECT_FALSE(visivelDurante);
    EXPECT_TRUE(vis("mnuFchCm"));
}

TEST_F(FrmEcnfTest, OutOfDateCaptionsAreReloadedOnceAtFocus)
{
    // The translation file is copied into the start directory; the working directory is saved and
    // put back at the end in case the reload moves it.
    QFile::copy(QStringLiteral(QUEP_DATA_DIR "/Idioma.trd"), dir.filePath("Idioma.trd"));
    const QString cwd = QDir::currentPath();
    st.gIdioma = 2;
    st.gTrdOk = 0;
    st.gTipoInstr = 392;
    w->Form_GotFocus();
    // The reload sets gTrdOk back to 1, and captions and title now come from the file in language
    // 2.
    EXPECT_EQ(st.gTrdOk, 1);
    EXPECT_EQ(w->menu("mnuPrt")->title(), "Schnittstelle");
    EXPECT_EQ(item("mnuFchCm")->text(), "Verbindung schließen");
    EXPECT_EQ(w->windowTitle(), st.texto("Msg017") + " PUX96");
    // Up to date: a focus after a change of language alone does not re-read.
    st.gIdioma = 3;
    w->Form_GotFocus();
    EXPECT_EQ(w->menu("mnuPrt")->title(), "Schnittstelle");
    st.gTrdOk = 0;
    w->Form_GotFocus();
    EXPECT_EQ(w->menu("mnuPrt")->title(), "Port");
    // Captions that do not follow the language keep their design text.
    EXPECT_EQ(item("mnusch")->text(), "Localizar Instrumentos");
    QDir::setCurrent(cwd);
}

// ---- The access dialog ----

TEST_F(FrmEcnfTest, AccessDialogTakesTheWordAsTypedAndTheFocusAppliesIt)
{
    st.textos["Msg073"] = QStringLiteral("&Close");
    st.textos["Msg197"] = QStringLiteral("Password");
    item("mnuOpc1")->trigger();
    // The dialog is reached through the window's screen registry under "frmSnh".
    auto* d = qobject_cast<frmSnh*>(st.telas.value("frmSnh").data());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Password");
    EXPECT_EQ(d->Frame1->title(), "Password");
    EXPECT_EQ(d->Cancela->text(), "&Close");
    EXPECT_EQ(d->cmdOk->text(), "&OK");
    EXPECT_EQ(d->txtSnh->echoMode(), QLineEdit::Password);
    // The password character is read from the style hint of the line edit, which is the character
    // Qt draws in place of typed text.
    EXPECT_EQ(d->txtSnh->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, d->txtSnh), '*');
    EXPECT_EQ(d->txtSnh->font().family(), "Courier");
    EXPECT_TRUE(d->txtSnh->text().isEmpty());

    // The word is stored exactly as typed and the dialog marks itself closing; after the posted
    // deletion it has left the registry.
    QTest::keyClicks(d->txtSnh, palavraTeste("fabrica"));
    QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(st.gSenha == palavraTeste("fabrica"));
    EXPECT_TRUE(d->fechando());
    flushDeletes();
    EXPECT_FALSE(st.telas.contains("frmSnh"));

    // The new word takes effect only at the next focus, which then shows the factory items.
    w->Form_GotFocus();
    EXPECT_TRUE(vis("mnuClb1"));
    EXPECT_TRUE(vis("mnuMbT"));

    // Opens empty again; Enter presses OK; the text is kept as typed.
    item("mnuOpc1")->trigger();
    d = qobject_cast<frmSnh*>(st.telas.value("frmSnh").data());
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->txtSnh->text().isEmpty());
    // The leading blank is kept in the stored word, so it no longer matches and the next focus
    // hides mnuClb1 again.
    QTest::keyClicks(d->txtSnh, " " + palavraTeste("fabrica"));
    QTest::keyClick(d->txtSnh, Qt::Key_Return);
    EXPECT_TRUE(st.gSenha == " " + palavraTeste("fabrica"));
    flushDeletes();
    w->Form_GotFocus();
    EXPECT_FALSE(vis("mnuClb1"));
}

TEST_F(FrmEcnfTest, AccessDialogCancelLeavesTheWord)
{
    senha("ferramentas");
    item("mnuOpc1")->trigger();
    auto* d = qobject_cast<frmSnh*>(st.telas.value("frmSnh").data());
    ASSERT_TRUE(d);
    // Cancel drops the typed text: the old word stays and still shows mnuMbT at the next focus.
    QTest::keyClicks(d->txtSnh, "other");
    QTest::mouseClick(d->Cancela, Qt::LeftButton);
    EXPECT_TRUE(st.gSenha == palavraTeste("ferramentas"));
    EXPECT_TRUE(d->fechando());
    w->Form_GotFocus();
    EXPECT_TRUE(vis("mnuMbT"));
}

// ---- Exit ----

TEST_F(FrmEcnfTest, BothSairItemsCloseTheWindowWhichWritesTheSettings)
{
    for (const char* sair : {"mnuSair", "mnuSair2"}) {
        // The settings file is removed first, so each pass reads a file written by its own exit.
        QFile::remove(dir.filePath("QuepZQ.cnf"));
        ProgramState outro;
        outro.gDirInicial = dir.path();
        outro.gIdioma = 4;
        frmEcnf j(outro);
        int fim = 0;
        j.setEncerramento([&fim] { ++fim; });
        j.show();
        j.item(QLatin1String(sair))->trigger();
        EXPECT_EQ(fim, 1) << sair;
        EXPECT_FALSE(j.isVisible());
        QFile f(dir.filePath("QuepZQ.cnf"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << sair;
        // The language set on the state, 4, is the first field of the written line.
        EXPECT_TRUE(f.readAll().startsWith("4,")) << sair;
    }
}

TEST_F(FrmEcnfTest, ExitDiscardsOpenScreensWithoutTheirClosingStepsButMarksThemClosing)
{
    item("mnuInf")->trigger();
    item("mnuOpc1")->trigger();
    QPointer<Screen> inf = st.telas.value("frmInf");
    QPointer<Screen> snh = st.telas.value("frmSnh");
    ASSERT_TRUE(inf && snh);
    w->show();
    // Closing the window ends the program once and writes the settings, but only hides the open
    // screens: their QPointers are still set after the posted deletions are flushed.
    w->close();
    flushDeletes();
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("QuepZQ.cnf")));
    for (Screen* s : {inf.data(), snh.data()}) {
        ASSERT_TRUE(s);   // not closed: still there
        EXPECT_FALSE(s->isVisible());
        EXPECT_TRUE(s->fechando());   // nothing of theirs runs on
    }
}

TEST_F(FrmEcnfTest, ExitThatCannotWriteTheSettingsSaysSoAndStillEnds)
{
    ProgramState outro;
    // The start directory does not exist, so writing the settings fails; the exit still calls the
    // end callback once and shows one message naming the file.
    outro.gDirInicial = dir.filePath("gone");
    frmEcnf j(outro);
    int fim = 0;
    j.setEncerramento([&fim] { ++fim; });
    const QString cwd = QDir::currentPath();
    j.show();
    j.close();
    QDir::setCurrent(cwd);
    EXPECT_EQ(fim, 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.contains("QuepZQ.cnf"));
}

// What the modem dialog accepts, the exit writes: a telephone text holding a
// quote and a huge time-out cost no settings item.
TEST_F(FrmEcnfTest, WhatTheModemDialogAcceptsTheExitWritesAndTheNextStartReads)
{
    // A fresh simulated bus serves the ports for this test, so the modem dialog talks to no real
    // device.
    SimPortScope portas{std::make_shared<SimBus>()};
    st.gIdioma = 2;
    item("mnuCnfMdm")->trigger();
    QPointer<frmPtc07> m = qobject_cast<frmPtc07*>(st.telas.value("frmPtc07").data());
    ASSERT_TRUE(m);
    m->txtEndI->setText("7");
    m->cmbBdRt->setCurrentIndex(4);   // 9600
    m->optByt[0]->setChecked(true);
    m->txtFone->setText("0800 \"ramal\" 12");
    // 2147483648 does not fit a 32-bit signed int; the dialog accepts it and stores 60000, as the
    // next check expects.
    m->txtTmrOut->setText("2147483648");
    m->cmdOk->click();
    // No message may appear; on failure the last message text is printed.
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->lastMsg().text.toStdString();
    EXPECT_EQ(st.gTmrOut, 60000);

    w->show();
    w->close();
    // A fresh state reads the file back: the address, speed, language, the telephone text with its
    // quotes and the time-out all survive the round trip.
    ProgramState depois;
    depois.gDirInicial = dir.path();
    lerQuepZQ(depois);
    EXPECT_EQ(depois.gIdioma, 2);
    EXPECT_EQ(depois.gEndereco, 7);
    EXPECT_EQ(depois.gBdRt, 9600);
    EXPECT_EQ(depois.gMdmFone, "0800 \"ramal\" 12");
    EXPECT_EQ(depois.gTmrOut, 60000);
}

// ---- Start-up in a prepared start directory ----

TEST(FrmEcnfInicio, FirstRunStartsInEnglishAndExitWritesTheDefaults)
{
    // Only the translation and access files are copied in, so the settings file is missing and the
    // loading falls back to its defaults.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUEP_DATA_DIR "/Idioma.trd"), dir.filePath("Idioma.trd")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUEP_DATA_DIR "/Acesso.cnf"), dir.filePath("Acesso.cnf")));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The start directory is taken after the change, so it is compared in the form QDir reports.
    const QString inicio = QDir::currentPath();
    ScriptedDialogScope dlg;
    {
        ProgramState st;
        // Both flags start at 1, so the checks after carregar show that the loading resets them to
        // 0.
        st.gTrdOk = 1;
        st.gPrtCnf = 1;
        frmEcnf w(st);
        int fim = 0;
        w.setEncerramento([&fim] { ++fim; });
        w.carregar();
        EXPECT_EQ(st.gDirInicial, inicio);
        EXPECT_EQ(st.gTrdOk, 0);
        EXPECT_EQ(st.gPrtCnf, 0);
        EXPECT_TRUE(st.gIdioma == 3);
        EXPECT_TRUE(st.gPorta == 2);
        EXPECT_TRUE(st.gTipoInstr.isUnset());
        for (const char* n : {"mnuIndROQ300", "mnuROQ300Cnf", "mnuROQ300Clb"})
            EXPECT_FALSE(w.item(n)->isVisible()) << n;
        EXPECT_EQ(w.menu("mnuPrt")->title(), "Porta");   // design captions until the first focus

        w.show();
        QEvent ativa(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &ativa);
        // Pending events are processed so that any focus work left after the activation has run
        // before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(st.gTrdOk, 1);
        EXPECT_EQ(w.menu("mnuPrt")->title(), "Port");
        EXPECT_EQ(w.item("mnuAbr")->text(), "Open");
        EXPECT_EQ(w.menu("mnuOpc")->title(), "Options");
        EXPECT_EQ(w.item("mnuOpc1")->text(), "Password");
        EXPECT_EQ(w.windowTitle(), "Configuration Program for");
        for (const char* n : {"mnuArq", "mnuROQ300", "mnuPUX96G3", "mnuIndJEB", "mnuClb1", "mnuSOV", "mnuClbLYS",
                              "mnuMbT", "mnuMdm_01", "mnuFchCm"})
            EXPECT_FALSE(w.item(n)->isVisible()) << n;
        for (const char* n : {"mnuConf", "mnuLYS", "mnuRst", "mnuInd1", "mnuIndLYS1", "mnuKAV_G4"})
            EXPECT_TRUE(w.item(n)->isVisible()) << n;
        EXPECT_TRUE(w.habilitado("mnuLcnf"));
        EXPECT_FALSE(w.habilitado("mnuInd1"));

        w.close();
        EXPECT_EQ(fim, 1);
        QFile f(dir.filePath("QuepZQ.cnf"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The whole default line: language 3, port 2, a 0, empty fields, the quoted start
        // directory in local 8-bit encoding, more empty fields and a CRLF ending.
        EXPECT_EQ(f.readAll(), "3,2,0,,,,\"" + inicio.toLocal8Bit() + "\",,,,,,,\r\n");
    }
    QDir::setCurrent(cwd);
}

// A translation file over its size limit is refused once at start: the
// loading reads it, and the first focus, which applies its texts, does not
// read it again.
TEST(FrmEcnfInicio, ATranslationFileOverItsLimitIsRefusedOnceAtStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile f(dir.filePath("Idioma.trd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is 1048577 bytes, one byte above 1 MiB.
        f.write(QByteArray((1 << 20) + 1, 'x'));
    }
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUEP_DATA_DIR "/Acesso.cnf"), dir.filePath("Acesso.cnf")));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ScriptedDialogScope dlg;
    {
        ProgramState st;
        frmEcnf w(st);
        w.setEncerramento([] {});
        w.carregar();
        w.show();
        QEvent ativa(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &ativa);
        QCoreApplication::processEvents();
        EXPECT_EQ(st.gTrdOk, 1);
        // Loading and the first focus together give exactly one message; all message texts are
        // printed if the count differs.
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1) << dlg->msgTexts().join(" | ").toStdString();
        EXPECT_TRUE(dlg->lastMsg().text.startsWith("O arquivo não foi lido")) << dlg->lastMsg().text.toStdString();
        EXPECT_TRUE(dlg->lastMsg().text.contains("Idioma.trd"));
        // A later change of language reads the file again, and says so again.
        st.gTrdOk = 0;
        w.Form_GotFocus();
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 2);
        w.close();
    }
    QDir::setCurrent(cwd);
}
