#pragma once
// The factors with which pages and information windows show lengths, speeds and areas in the
// unit system of the user's language: metric (all 1.0) unless the translation of
// "unitOfMeasurement" in the context "Menu" is exactly "imperial" (feet 3.28, miles per hour
// 0.6214, square feet 10.764). Process-wide; each task-geometry editor sets them from the
// catalogue when it is built, atomically, and anyone reads them.

void setUnitFactorsFromCatalogue();
float lengthUnitFactor();
float speedUnitFactor();
float areaUnitFactor();
