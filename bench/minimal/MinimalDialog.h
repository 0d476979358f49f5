/*
 * Gives the id by which the minimal program finds its dialog template.
 */
#pragma once

#define IDD_MINIMAL 100
