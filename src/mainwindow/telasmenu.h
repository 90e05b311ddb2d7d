#pragma once
// Which screen each item of the main menu shows: one table, by item name.
//
// An item whose screen exists has an opener, which sets the item's selector
// first where it has one and then shows the screen (one copy of each). An
// item whose screen is not in the program yet has no opener and does nothing.
// A new screen joins the menu by filling in its opener here.
#include <vector>

struct ProgramState;

struct TelaMenu {
    const char* item;    // the menu item's design name
    const char* tela;    // the class of the screen it shows
    void (*abrir)(ProgramState&);   // nullptr: the screen is not in the program yet
};

// Every menu item that shows a screen, in menu order.
const std::vector<TelaMenu>& telasMenu();
