// Resource numbers of Glintora's program file, shared by resources/glintora.rc
// and the code that loads them.
#pragma once

#define IDI_GLINTORA            1
#define IDI_GLINTORA_MISSING    2
#define IDI_GLINTORA_TB_EXE     10
#define IDI_GLINTORA_TB_KOVRIN  11
#define IDI_GLINTORA_TB_CLOSE   12
#define IDI_GLINTORA_TB_CHECK   13
