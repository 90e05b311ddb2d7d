// The tools' menu items show their screens, modeless, with the main window
// left enabled.
#include "ferramentasteste.h"

#include "mainwindow/telasmenu.h"

#include <cstring>

using MenuFerramentasTeste = FerramentasTeste;

// Each item is looked up by name in telasMenu, and must name the expected screen and have an
// opener. The screen it opens is registered in st.telas under that name and is visible, while the
// main window stays enabled.
TEST_F(MenuFerramentasTeste, EachItemShowsItsToolAndTheMainWindowStaysEnabled)
{
    const std::pair<const char*, const char*> itens[] = {
        {"mnuFnGn2", "frmFrGn01"}, {"mnuAqDd", "frmAqUI"},  {"mnuAqDd_02", "frmMbt_01"}, {"mnuRspTmr", "frmRspTmr"},
        {"mnuAnRd", "frmAnRd"},    {"mnuDNP3", "frmFrGn02"}, {"mnuTstDNP3", "frmFrGn03"}};
    main.show();
    for (const auto& [item, tela] : itens) {
        SCOPED_TRACE(item);
        const TelaMenu* t = nullptr;
        for (const TelaMenu& m : telasMenu())
            if (std::strcmp(m.item, item) == 0)
                t = &m;
        ASSERT_TRUE(t);
        EXPECT_STREQ(t->tela, tela);
        ASSERT_TRUE(t->abrir);
        t->abrir(st);
        Screen* s = st.telas.value(QLatin1String(tela));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->objectName(), tela);
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(main.isEnabled());
        // Each screen is closed and the clock settled before the next item opens.
        s->close();
        vc.clock.settle();
        flush();
    }
}
