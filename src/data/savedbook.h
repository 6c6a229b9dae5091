#pragma once
// How a print's message names the workbook it has saved.
#include <QString>

// The workbook's file name in quotes ("Лист проблем.xlsx"), as the prints' messages name it; `withoutExtension`
// drops the ".xlsx". A book that went elsewhere than "Документы" (the folder was gone, and the print wrote into the
// program folder instead) is named with the folder it lies in, so that the user finds it, and the usage log
// says where it went.
QString SavedBookName(const QString& fullName, bool withoutExtension = false);
