// Captions with access keys: "审批(&A)" shows A underlined; Alt+A presses what it names.
export function captionNodes(caption) {
  const nodes = [];
  let plain = '';
  for (let i = 0; i < caption.length; i++) {
    if (caption[i] === '&' && i + 1 < caption.length) {
      i++;
      if (caption[i] === '&') { plain += '&'; continue; }
      nodes.push(document.createTextNode(plain));
      plain = '';
      const u = document.createElement('u');
      u.textContent = caption[i];
      nodes.push(u);
    } else {
      plain += caption[i];
    }
  }
  nodes.push(document.createTextNode(plain));
  return nodes;
}

export function accessKey(caption) {
  const m = /&([^&])/.exec(caption || '');
  return m ? m[1].toLowerCase() : '';
}

export function setCaption(el, caption) {
  if (el.dataset.caption === caption) return;
  el.dataset.caption = caption;
  el.replaceChildren(...captionNodes(caption));
}

export function div(className) {
  const el = document.createElement('div');
  el.className = className;
  return el;
}

export function button(caption, onClick) {
  const el = document.createElement('button');
  el.type = 'button';
  el.append(...captionNodes(caption));
  el.dataset.key = accessKey(caption);
  if (onClick) el.addEventListener('click', onClick);
  return el;
}
