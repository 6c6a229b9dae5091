#include "tekrasp.h"

void CreateTekRasp() {}
