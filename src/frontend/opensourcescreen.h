// Credits roll.
#pragma once

void show_opensource();
