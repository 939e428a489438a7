#pragma once
// The loopback development servers: each piece listens on 127.0.0.1.
