/*
 * Checks the dialog that picks which quantities the logs record and how often. Twelve boxes each
 * set one flag in st, and the interval field sets gHstTmp. Two subclass dialogs share those flags,
 * and each dialog type keeps a single window. OK stores everything only when the interval is a
 * positive number, and closing stores nothing.
 */
#include "app/frmdvr.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/scripteddialogs.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace {
// The flag each box sets, box 1 first.
const std::array<Valor LogVarFlags::*, 12> kFlags{
    &LogVarFlags::gHstI,   &LogVarFlags::gHstU,  &LogVarFlags::gHstUL,  &LogVarFlags::gHstP,
    &LogVarFlags::gHstQ,   &LogVarFlags::gHstS,  &LogVarFlags::gHstAng, &LogVarFlags::gHstFP,
    &LogVarFlags::gHstFrq, &LogVarFlags::gHstDI, &LogVarFlags::gHstDP,  &LogVarFlags::gHstE};
} // namespace

class DvrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.textos = {{"Msg141", "DEFINE"}, {"Msg108", "VARIABLE"}, {"Msg034", "CURRENT"}, {"Msg050", "ANGLE"},
                     {"Msg147", "INTERVAL"}, {"Msg146", "ENERGY"}, {"Msg086", "INVALID VALUE"},
                     {"Msg082", "T082"}};
    }
    void TearDown() override
    {
        // The loop walks a copy so that each close can edit st.telas without breaking the
        // iteration.
        const auto telas = st.telas;   // closing removes them
        for (const auto& s : telas)
            if (s)
                s->close();
        flushDeletes();
    }
    // Sending the posted DeferredDelete events now makes screens closed by a test go away before
    // the next step.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    template <class T = frmDvr>
    frmDvr* abrir()
    {
        // Screen::mostrar returns the open dialog of type T when there is one, as checked for
        // frmKAVG4Dvr below.
        tela = Screen::mostrar<T>(st);
        return tela;
    }
    template <class T = QWidget>
    T* w(const QString& name)
    {
        T* c = tela ? tela->findChild<T*>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    QCheckBox* box(int i) { return w<QCheckBox>(QStringLiteral("Check%1").arg(i)); }
    QString intervalo() { return w<QLineEdit>("Text1")->text(); }
    bool ok()
    {
        w<QPushButton>("cmdOk")->click();
        // The result tells whether clicking OK accepted the values and started closing the dialog.
        const bool closed = tela->fechando();
        flushDeletes();
        return closed;
    }

    VirtualClockScope vc;
    ScriptedDialogScope dlg;
    // "." is the decimal separator unless a test says otherwise.
    UserLocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    ProgramState st;
    QPointer<frmDvr> tela;
};

TEST_F(DvrTest, FirstShowingHasNoGroupAndOneMinute)
{
    abrir();
    for (int i = 1; i <= 12; ++i)
        EXPECT_FALSE(box(i)->isChecked()) << i;
    EXPECT_EQ(intervalo(), "1");
    EXPECT_EQ(tela->windowTitle(), "DEFINE");
    EXPECT_EQ(w<QGroupBox>("fraVar")->title(), "VARIABLE");
    EXPECT_EQ(w<QGroupBox>("fraTmp")->title(), "INTERVAL");
    EXPECT_EQ(box(1)->text(), "CURRENT");
    EXPECT_EQ(box(7)->text(), "ANGLE");
    EXPECT_EQ(box(8)->text(), "Cos Phi");
    EXPECT_EQ(box(12)->text(), "ENERGY");
    EXPECT_EQ(w<QLabel>("Label1")->text(), "min");
    EXPECT_EQ(w<QPushButton>("cmdOk")->text(), "OK");
}

TEST_F(DvrTest, EachBoxSetsItsOwnFlag)
{
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        abrir();
        for (int j = 1; j <= 12; ++j)
            box(j)->setChecked(j == i);
        ASSERT_TRUE(ok());
        // ProgramState binds to its LogVarFlags part, and kFlags[j - 1] reaches box j's flag
        // through a member pointer.
        LogVarFlags& flags = st;
        for (int j = 1; j <= 12; ++j)
            EXPECT_EQ(flags.*kFlags[std::size_t(j - 1)], j == i ? 1 : 0) << "flag of box " << j;
    }
}

TEST_F(DvrTest, TheThreeDialogsShareTheFlagsAndKeepOneCopyEach)
{
    frmDvr* a = abrir<frmDvr>();
    frmDvr* b = abrir<frmKAVG4Dvr>();
    frmDvr* c = abrir<frmROQ300Dvr>();
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(a->objectName(), "frmDvr");
    EXPECT_EQ(b->objectName(), "frmKAVG4Dvr");
    EXPECT_EQ(c->objectName(), "frmROQ300Dvr");
    EXPECT_EQ(Screen::mostrar<frmKAVG4Dvr>(st), b);
    EXPECT_EQ(st.telas.size(), 3);

    // "Angulo" and "Cos Phi" ticked in one show up in the others at their next showing.
    tela = a;
    box(7)->setChecked(true);
    box(8)->setChecked(true);
    ASSERT_TRUE(ok());
    EXPECT_EQ(st.gHstAng, 1);
    EXPECT_EQ(st.gHstFP, 1);
    c->close();
    flushDeletes();
    abrir<frmROQ300Dvr>();
    EXPECT_TRUE(box(7)->isChecked());
    EXPECT_TRUE(box(8)->isChecked());
    EXPECT_FALSE(box(1)->isChecked());
}

// "." is the decimal point, and so is the user's decimal separator where
// that is a comma.
TEST_F(DvrTest, TheIntervalIsReadAndShownInOneForm)
{
    struct Case {
        bool virgula;   // the user's decimal separator is ","
        const char* typed;
        double stored;
        const char* shown;
    };
    // Without the comma locale, "2,5" stores 2 and "15 min" stores 15, because only the leading
    // number counts, while "1e1" reads as 10. With the comma locale, either mark works. The value
    // shown afterwards always uses a point.
    const Case cases[] = {
        {false, "2.5", 2.5, "2.5"}, {false, "0.5", 0.5, "0.5"}, {false, "2,5", 2, "2"},
        {false, "15 min", 15, "15"}, {false, "1e1", 10, "10"},  {true, "0,05", 0.05, "0.05"},
        {true, "2,5", 2.5, "2.5"},   {true, "0.5", 0.5, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        UserLocaleScope l{c.virgula ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                    : QLocale(QLocale::English, QLocale::UnitedStates)};
        abrir();
        w<QLineEdit>("Text1")->setText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(ok());
        EXPECT_EQ(st.gHstTmp, c.stored);
        // Shown again and confirmed unchanged, it stays as it was.
        abrir();
        EXPECT_EQ(intervalo(), c.shown);
        ASSERT_TRUE(ok());
        EXPECT_EQ(st.gHstTmp, c.stored);
    }
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(DvrTest, AnIntervalOfZeroOrBelowIsRefused)
{
    st.gHstTmp = 3;
    st.gHstE = 1;
    // In the English locale, "0,5" reads as 0. Each entry, blank and text included, must bring
    // exactly one message box titled T082, keep the dialog open and store none of the boxes.
    for (const char* typed : {"0", "-1", "abc", "", "0,5", "-0.5"}) {
        SCOPED_TRACE(typed);
        dlg->clear();
        abrir();
        box(1)->setChecked(true);
        box(12)->setChecked(false);
        w<QLineEdit>("Text1")->setText(QString::fromUtf8(typed));
        EXPECT_FALSE(ok());
        EXPECT_EQ(dlg->msgTexts(), QStringList{"INVALID VALUE"});
        EXPECT_EQ(dlg->lastMsg().title, "T082");
        EXPECT_TRUE(tela->isVisible());
        // Nothing stored.
        EXPECT_EQ(st.gHstTmp, 3);
        EXPECT_TRUE(st.gHstI.isUnset());
        EXPECT_EQ(st.gHstE, 1);
        // The refused dialog is closed and deleted so the next entry opens a fresh one.
        tela->close();
        flushDeletes();
    }
}

TEST_F(DvrTest, TheCloseBoxStoresNothing)
{
    st.gHstTmp = 5;
    st.gHstU = 1;
    abrir();
    EXPECT_TRUE(box(2)->isChecked());
    EXPECT_EQ(intervalo(), "5");
    box(2)->setChecked(false);
    box(3)->setChecked(true);
    w<QLineEdit>("Text1")->setText("9");
    // Leaving through the close box drops the box changes and the typed 9.
    tela->close();
    flushDeletes();
    EXPECT_EQ(st.gHstU, 1);
    EXPECT_TRUE(st.gHstUL.isUnset());
    EXPECT_EQ(st.gHstTmp, 5);
}

TEST(LogSettings, TheLogsSampleWithAPositivePeriod)
{
    LogSettings s;
    // intervaloHistorico gives gHstTmp when it is above zero, and 1.0 for the default, for zero
    // and for a negative period.
    EXPECT_EQ(s.intervaloHistorico(), 1.0);
    s.gHstTmp = 2.5;
    EXPECT_EQ(s.intervaloHistorico(), 2.5);
    s.gHstTmp = 0;
    EXPECT_EQ(s.intervaloHistorico(), 1.0);
    s.gHstTmp = -3;
    EXPECT_EQ(s.intervaloHistorico(), 1.0);
}
