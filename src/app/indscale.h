#pragma once
// The shared scale block of the classic register map: the classic indication
// screen fills it from its first decoded poll (the remote indication from
// every good reply), and the maximum and minimum screens decode their blocks
// with it. Nothing here is stored in a file.
#include <QByteArray>

struct IndScale {
    // Registers 80 to 89 and 97, each the signed word as read, held as a double.
    double gIndNomI = 0, gIndDecI = 0, gIndExpI = 0;   // 80, 81, 82
    double gIndNomU = 0, gIndDecU = 0, gIndExpU = 0;   // 83, 84, 85
    double gIndNomP = 0, gIndDecP = 0, gIndExpP = 0;   // 86, 87, 88
    double gIndMltD = 0;                               // 89
    double gIndCpEng = 0;                              // 97
    // Raw 85-byte replies of the maximum (190..229) and minimum (230..269) blocks.
    QByteArray gIndRxMx, gIndRxMn;
    // 1 while the maximum / minimum screen is open, so the indication reads its block.
    int gIndMxAt = 0, gIndMnAt = 0;
};
