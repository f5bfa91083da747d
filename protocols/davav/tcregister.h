// Registration of the trading client with the engine.
#pragma once

// Gives the engine the factory of the trading client model: an engine whose
// settings enable it ("DAVAV"/"Enable") makes one at construction, keyed
// with the engine's "Peer"/"BlowfishKey" and with the certificate check of
// "DAVAV"/"HasCertificate", and releases it when the engine goes.
void TcRegisterTradingModel();
