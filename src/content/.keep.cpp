// Keeps the game library non-empty before any subsystem lands.
