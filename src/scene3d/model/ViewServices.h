// Small services of the 3-D view's module that other parts ask for: the emergency coefficient
// of a product code and lamp (the lighting-design export's product data), the aiming angles
// of an instance (the photometry page), the world box of a project area (the report picture)
// and the release of the display lookup table at shutdown (the program's end).
#pragma once

#include <string>

namespace fendrel::scene3d {

// The emergency coefficient of a product code, lamp and number from the photometric data
// module's emergency table: the row of the lamp, else the row of lamp "*". The code key is
// the code's first part, joined with "+" to its second part unless that is empty or "0000".
// Without the table, with an empty first part or without a row: 1.0 and false; with an empty
// lamp: 0.0 and false. Callers read the coefficient in every case.
bool LookupEmergencyCoefficient(const std::string &productCode, int number, const std::string &lamp,
                                double &coefficient);

// Hands each input back at the same position (o1 := i1 ... o7 := i7), whatever the instance,
// and answers false: instances keep no aiming of their own beyond the angles passed in.
bool GetInstanceViewAngles(int instanceIndex, double &o1, double &o2, double i1, double i2, double i3,
                           double i4, double i5, double i6, double i7, double &o3, double &o4, double &o5,
                           double &o6, double &o7);

// The world box of the given kind of the current project area. The configurator creates no
// project area, so the outputs are left as they were.
void VI_RitrovaMondoPareti(int kind, double &a, double &b, double &c);

// At shutdown: releases the display lookup table and its work buffer when they are allocated.
void FreeDisplayLookupTables();

} // namespace fendrel::scene3d
