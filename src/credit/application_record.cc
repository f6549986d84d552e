/*
 * Defines the business code of the L/C module's requests.
 */
#include "credit/application_record.h"

const char kLcBusCod[] = "N05010";
